#include "rtf/textrun.h"

namespace rtf {

namespace {

bool isUnwanted(char16_t c)
{
    return (c < 0x20 && c != u'\t') || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC
        || c == 0x00AD;
}

} // namespace

qsizetype firstToTakeOut(QStringView run)
{
    const qsizetype n = run.size();
    const char16_t *data = run.utf16();
    qsizetype i = 0;
    // Sixteen characters at a time while all of them are plainly wanted.
    constexpr qsizetype Block = 16;
    for (; i + Block <= n; i += Block) {
        bool others = false;
        for (qsizetype k = 0; k < Block; ++k)
            others |= !isPlainText(data[i + k]);
        if (others)
            break;
    }
    for (; i < n; ++i) {
        const char16_t c = data[i];
        if (!isPlainText(c) && (isUnwanted(c) || QChar::isSurrogate(c)))
            break;
    }
    return i;
}

QString cleanText(const QString &run)
{
    const qsizetype n = run.size();
    qsizetype i = firstToTakeOut(run);
    if (i == n)
        return run;   // the usual case: nothing to take out
    QString out;
    out.reserve(n);
    out.append(QStringView(run).first(i));
    for (; i < n; ++i) {
        const char16_t c = run[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(run[i + 1].unicode())) {
            out.append(run[i]);
            out.append(run[++i]);
        } else if (!isUnwanted(c) && !QChar::isSurrogate(c)) {
            out.append(run[i]);
        }
    }
    return out;
}

bool hasRightToLeftLetters(const QString &run)
{
    for (QChar c : run) {
        const char16_t u = c.unicode();
        if ((u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFE))
            return true;
    }
    return false;
}

void showSymbolsAsBullets(QString &label)
{
    for (QChar &c : label)
        if (c.unicode() > 0xF020 && c.unicode() <= 0xF0FF)
            c = QChar(0x2022);
}

} // namespace rtf
