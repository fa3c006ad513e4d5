#pragma once
// What a picture's bytes ask of the decoder, for the views that decode pictures (the
// reader's \pict and the page view's <img>).
//
// A picture is drawn from its pixels alone: its other parts (a PNG's text, colour
// profiles, frames of an animation, each of which the decoder would inflate and keep)
// are dropped before the decoder sees the bytes, so what decoding takes is the
// picture's size, whatever else the file carries.

#include <QByteArray>

namespace rtf {

// The bytes with only what drawing needs: for a PNG the signature and its IHDR, PLTE,
// tRNS, IDAT and IEND chunks, up to IEND; any other bytes unchanged.
QByteArray drawablePictureBytes(const QByteArray &bytes);

// The memory one pixel takes while the picture is decoded and once it is: 4 bytes,
// 8 for a PNG of 16-bit channels, and for a progressive JPEG the decoder's
// coefficients besides (2 bytes a pixel for each colour component), which it holds
// for the whole picture until the last scan.
int decodingBytesPerPixel(const QByteArray &bytes);

} // namespace rtf
