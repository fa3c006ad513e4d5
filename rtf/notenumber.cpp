/*
 * Gives a note's number its written mark, and falls back to plain decimal digits where a style has
 * no mark for the number.
 */
#include "rtf/notenumber.h"

namespace rtf {

namespace {

// Works greedily from the largest step down. With pairs such as cm and iv as steps of their own,
// no digit repeats more than three times below 4000: 1994 gives m, cm, xc, iv.
QString roman(int n)
{
    static const struct {
        int value;
        const char *digits;
    } steps[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
                 {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    QString out;
    for (const auto &step : steps)
        for (; n >= step.value; n -= step.value)
            out += QLatin1StringView(step.digits);
    return out;
}

} // namespace

QString noteNumber(int n, NoteNumbering style)
{
    // Below 1 the remainders further down turn negative: (0 - 1) % 4 is -1, outside marks.
    if (n < 1)
        return QString::number(n);
    switch (style) {
    case NoteNumbering::Arabic:
        return QString::number(n);
    case NoteNumbering::AlphaLower:
    case NoteNumbering::AlphaUpper: {
        // a … z, then aa … zz, and so on.
        const char16_t base = style == NoteNumbering::AlphaLower ? u'a' : u'A';
        // 28 gives bb and 104 gives zzzz; 105 would need five letters, so it stays 105.
        const int repeats = (n - 1) / 26 + 1;
        return repeats <= MaxMarkRepeats ? QString(repeats, QChar(char16_t(base + (n - 1) % 26))) : QString::number(n);
    }
    case NoteNumbering::RomanLower:
        return n < 4000 ? roman(n) : QString::number(n);
    case NoteNumbering::RomanUpper:
        return n < 4000 ? roman(n).toUpper() : QString::number(n);
    case NoteNumbering::Chicago: {
        static const char16_t marks[] = {u'*', 0x2020, 0x2021, 0x00A7};
        const int repeats = (n - 1) / 4 + 1;
        return repeats <= MaxMarkRepeats ? QString(repeats, QChar(marks[(n - 1) % 4])) : QString::number(n);
    }
    }
    return QString::number(n);
}

} // namespace rtf
