/*
 * Searches a range of raw text for a string and turns raw text into lines.
 */
#include "rtf/rawtext.h"

#include <algorithm>

namespace rtf {

int findInRawText(QStringView text, QStringView query, int start, int length)
{
    if (query.isEmpty() || length <= 0)
        return -1;
    const qsizetype from = std::clamp<qsizetype>(start, 0, text.size());
    // Clamping to from keeps the slice's length from going negative: start -5 and length 3 end at
    // -2, which becomes 0, an empty range without a hit.
    const qsizetype to = std::clamp<qsizetype>(qsizetype(start) + length, from, text.size());
    const qsizetype hit = text.sliced(from, to - from).indexOf(query, 0, Qt::CaseSensitive);
    // The hit counts from the slice's start, not the text's.
    return hit < 0 ? -1 : int(from + hit);
}

QString rawTextAsLines(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x2029: case 0x2028: case 0xFDD0: case 0xFDD1:
            out += u'\n';
            break;
        case 0xFFFC:
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace rtf
