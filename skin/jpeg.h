#pragma once
// JPEG (JFIF) decoding through libjpeg, so a broken picture is a clear error.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace risala {

// Decodes data into an RGB image; throws std::runtime_error naming `name` on failure.
QImage decodeJpeg(const QByteArray &data, const QString &name);
// Reads only the header: the picture's size. Throws like decodeJpeg when the data is
// not a JPEG picture.
QSize jpegSize(const QByteArray &data, const QString &name);

} // namespace risala
