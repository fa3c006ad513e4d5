#pragma once
// JPEG (JFIF) decoding through libjpeg, so a broken picture is a clear error.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

namespace risala {

// Decodes data into an RGB32 image; throws std::runtime_error naming `name` on failure.
QImage decodeJpeg(const QByteArray &data, const QString &name);

// Decodes only the part of the picture in `area` (in the picture's pixels), a strip of
// at most 16 rows at a time into one small RGB32 buffer that `strip` is given with
// where its top left pixel lies in the picture and how many of its rows hold pixels.
// The strips may be wider than the area (the decoder works in blocks) and start left
// of it; rows above the area are skipped, those below never decoded. Throws like
// decodeJpeg.
using JpegStrip = std::function<void(const QImage &strip, QPoint at, int rows)>;
void decodeJpegArea(const QByteArray &data, const QString &name, const QRect &area, const JpegStrip &strip);
// Reads only the header: the picture's size. Throws like decodeJpeg when the data is
// not a JPEG picture.
QSize jpegSize(const QByteArray &data, const QString &name);

} // namespace risala
