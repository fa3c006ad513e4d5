#pragma once
// JPEG (JFIF) decoding through libjpeg, so a broken picture is a clear error.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace risala {

// Decodes data into an RGB32 image; throws std::runtime_error naming `name` on failure.
QImage decodeJpeg(const QByteArray &data, const QString &name);

// Decodes only the rows [first, last) of the picture, a strip of at most 16 rows at a
// time into one small RGB32 buffer that `strip` is given with the picture row its top
// row is and how many of its rows hold pixels; rows above `first` are skipped, those
// below `last` never decoded. Throws like decodeJpeg.
using JpegStrip = std::function<void(const QImage &strip, int top, int rows)>;
void decodeJpegRows(const QByteArray &data, const QString &name, int first, int last, const JpegStrip &strip);
// Reads only the header: the picture's size. Throws like decodeJpeg when the data is
// not a JPEG picture.
QSize jpegSize(const QByteArray &data, const QString &name);

} // namespace risala
