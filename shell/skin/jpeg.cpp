#include "shell/skin/jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo's extended colour spaces are needed to decode straight into RGB32"
#endif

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

constexpr int kStripRows = 16;

// Starts decoding into the byte order of QImage::Format_RGB32 (0xffRRGGBB in the
// machine's word order), which painting copies without converting.
void startRgb32(jpeg_decompress_struct &info, const QString &name)
{
    info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 4)
        fail(name, "unexpected colour components");
}

} // namespace

QImage decodeJpeg(const QByteArray &data, const QString &name)
{
    // The image lives out here: a longjmp from libjpeg may leave the body's frame, which
    // therefore holds nothing that needs destroying.
    QImage image;
    withDecompressor(data, name, [&name, &image](jpeg_decompress_struct &info) {
        startRgb32(info, name);
        image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = image.scanLine(int(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        return true;
    });
    return image;
}

void decodeJpegArea(const QByteArray &data, const QString &name, const QRect &area, const JpegStrip &strip)
{
    QImage buffer;   // out here for the same reason as decodeJpeg's image
    withDecompressor(data, name, [&](jpeg_decompress_struct &info) {
        startRgb32(info, name);
        const QRect wanted = area & QRect(0, 0, int(info.output_width), int(info.output_height));
        if (wanted.isEmpty()) {
            jpeg_abort_decompress(&info);
            return true;
        }
        // Only the columns asked for (widened to the decoder's blocks), and the rows
        // above skipped: decoding them would be the most of the work.
        JDIMENSION left = JDIMENSION(wanted.left());
        JDIMENSION width = JDIMENSION(wanted.width());
        if (width < info.output_width)
            jpeg_crop_scanline(&info, &left, &width);
        else
            left = 0;
        int row = wanted.top();
        if (row > 0)
            row = int(jpeg_skip_scanlines(&info, JDIMENSION(row)));
        const int end = wanted.bottom() + 1;
        buffer = QImage(int(info.output_width), kStripRows, QImage::Format_RGB32);
        JSAMPROW lines[kStripRows];
        for (int n = 0; n < kStripRows; ++n)
            lines[n] = buffer.scanLine(n);
        while (row < end) {
            const int top = row;
            const int count = std::min(kStripRows, end - row);
            int rows = 0;
            while (rows < count) {
                const int read = int(jpeg_read_scanlines(&info, lines + rows, JDIMENSION(count - rows)));
                if (read == 0)
                    fail(name, "the picture ends early");
                rows += read;
            }
            row += rows;
            strip(buffer, QPoint(int(left), top), rows);
        }
        // The rest of the picture is not needed.
        jpeg_abort_decompress(&info);
        return true;
    });
}

QSize jpegSize(const QByteArray &data, const QString &name)
{
    return withDecompressor(data, name, [](jpeg_decompress_struct &info) {
        return QSize(int(info.image_width), int(info.image_height));
    });
}

} // namespace risala
