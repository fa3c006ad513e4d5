#pragma once
// PNG files written byte by byte for the hostile-input tests: a chunk with its length
// and check, and a picture carrying compressed text chunks that inflate to megabytes.

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

namespace risala::test {

// A chunk: the length of its data, its type and data, and the CRC of type and data.
inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray length(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray check(4, '\0');
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                 check.data());
    return length + body + check;
}

// `png` with `chunks` compressed text chunks after its header, each holding 7.9 MB of
// text in 7.7 KB.
inline QByteArray withTextChunks(const QByteArray &png, int chunks)
{
    const QByteArray compressed = qCompress(QByteArray(7'900'000, 'a'), 9).mid(4);   // without Qt's length
    QByteArray out = png.left(8 + 25);   // the signature and IHDR
    for (int i = 0; i < chunks; ++i)
        out += pngChunk("zTXt", "key" + QByteArray::number(i) + QByteArray(2, '\0') + compressed);
    return out + png.mid(8 + 25);
}

} // namespace risala::test
