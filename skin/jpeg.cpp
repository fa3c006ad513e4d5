#include "skin/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

namespace risala {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto *err = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// libjpeg reports damaged data (a file cut short, a corrupt segment) as a warning and
// goes on with grey pixels; for the program's own artwork that is a failure too.
void onMessage(j_common_ptr info, int level)
{
    if (level < 0)
        onError(info);
}

[[noreturn]] void fail(const QString &name, const char *why)
{
    throw std::runtime_error(QStringLiteral("Cannot decode picture %1: %2")
                                 .arg(name, QString::fromLocal8Bit(why)).toStdString());
}

// Reads the header of `data` and hands the decompressor to `body`. libjpeg reports
// failures by longjmp back to this frame, which turns them into an exception naming
// the picture; the decompressor is released on every path.
template <typename Body>
auto withDecompressor(const QByteArray &data, const QString &name, Body body)
{
    if (data.isEmpty())
        fail(name, "no data");
    struct Decompressor {
        jpeg_decompress_struct info {};
        ~Decompressor() { jpeg_destroy_decompress(&info); }
    } jpeg;
    ErrorManager err {};
    jpeg.info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;
    if (setjmp(err.jump))
        fail(name, err.message);
    jpeg_create_decompress(&jpeg.info);
    jpeg_mem_src(&jpeg.info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&jpeg.info, TRUE);
    return body(jpeg.info);
}

} // namespace

QImage decodeJpeg(const QByteArray &data, const QString &name)
{
    // The image lives out here: a longjmp from libjpeg may leave the body's frame, which
    // therefore holds nothing that needs destroying.
    QImage image;
    withDecompressor(data, name, [&name, &image](jpeg_decompress_struct &info) {
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        if (info.output_components != 3)
            fail(name, "unexpected colour components");
        image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = image.scanLine(int(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        return true;
    });
    return image;
}

QSize jpegSize(const QByteArray &data, const QString &name)
{
    return withDecompressor(data, name, [](jpeg_decompress_struct &info) {
        return QSize(int(info.image_width), int(info.image_height));
    });
}

} // namespace risala
