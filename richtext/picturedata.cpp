#include "richtext/picturedata.h"

#include <QtEndian>

#include <algorithm>

namespace rtf {

namespace {

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

bool isPng(const QByteArray &bytes)
{
    return bytes.startsWith(PngSignature);
}

bool drawingChunk(const char *type)
{
    for (const char *kept : {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}) {
        if (std::equal(type, type + 4, kept))
            return true;
    }
    return false;
}

} // namespace

QByteArray drawablePictureBytes(const QByteArray &bytes)
{
    if (!isPng(bytes))
        return bytes;
    QByteArray out = PngSignature;
    qsizetype at = PngSignature.size();
    // Each chunk: a length, a four-letter type, the data and a CRC. A chunk cut short
    // by the end of the bytes goes as far as it reaches, when it is one drawing needs.
    while (bytes.size() - at >= 8) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const char *type = bytes.constData() + at + 4;
        const qint64 whole = 12 + qint64(length);
        const qsizetype size = qsizetype(std::min<qint64>(whole, bytes.size() - at));
        if (drawingChunk(type))
            out.append(bytes.constData() + at, size);
        if (std::equal(type, type + 4, "IEND") || size < whole)
            break;
        at += size;
    }
    return out;
}

int decodingBytesPerPixel(const QByteArray &bytes)
{
    if (isPng(bytes))
        return bytes.size() > 24 && bytes[24] == 16 ? 8 : 4;   // IHDR's bit depth
    // A JPEG's frame header says whether it is progressive and how many components it
    // has; the segments before it are skipped by their lengths.
    const auto byte = [&bytes](qsizetype i) { return quint8(bytes[i]); };
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && byte(at) == 0xff) {
        const quint8 marker = byte(at + 1);
        if (marker == 0xff) {
            ++at;   // fill byte
            continue;
        }
        const int length = (byte(at + 2) << 8) | byte(at + 3);
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            const bool progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
            const int components = at + 9 < bytes.size() ? byte(at + 9) : 4;
            return progressive ? 4 + 2 * std::max(components, 1) : 4;
        }
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda || length < 2)
            break;
        at += 2 + length;
    }
    return 4;
}

} // namespace rtf
