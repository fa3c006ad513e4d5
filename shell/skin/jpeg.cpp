#include "shell/skin/jpeg.h"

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

} // namespace

QImage decodeJpeg(const QByteArray &data, const QString &name)
{
    if (data.isEmpty())
        fail(name, "no data");

    jpeg_decompress_struct info {};
    ErrorManager err {};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;
    QImage image;
    // Everything that must survive the longjmp lives outside this frame's automatic
    // variables written after setjmp, except `image`, which is only read on success.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        fail(name, err.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        fail(name, "unexpected colour components");
    }
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

QSize jpegSize(const QByteArray &data, const QString &name)
{
    if (data.isEmpty())
        fail(name, "no data");
    jpeg_decompress_struct info {};
    ErrorManager err {};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        fail(name, err.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    const QSize size(int(info.image_width), int(info.image_height));
    jpeg_destroy_decompress(&info);
    return size;
}

} // namespace risala
