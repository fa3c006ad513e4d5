#include "rtf/fieldinstruction.h"

#include <QStringList>

namespace rtf {

namespace {

// Splits an instruction into words; a quoted word keeps its spaces.
QStringList instructionWords(const QString &instruction)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (QChar c : instruction) {
        if (c == u'"') {
            if (quoted) {
                words.append(word);
                word.clear();
                inWord = false;
            }
            quoted = !quoted;
        } else if (!quoted && c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word.append(c);
            inWord = !quoted;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

} // namespace

QString hyperlinkTarget(const QString &instruction)
{
    const QStringList words = instructionWords(instruction);
    if (words.isEmpty() || words.first().compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return {};
    QString url;
    QString place;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &w = words[i];
        if (w == u"\\l" && i + 1 < words.size()) {
            place = words[++i];
        } else if (w.startsWith(u'\\')) {
            // \o "tip", \t "frame" and \m take a word; \n and \h take none.
            if ((w == u"\\o" || w == u"\\t" || w == u"\\m") && i + 1 < words.size())
                ++i;
        } else if (url.isEmpty()) {
            url = w;
        }
    }
    if (!place.isEmpty())
        url += u'#' + place;
    return url;
}

} // namespace rtf
