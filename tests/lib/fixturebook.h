#pragma once
// A small book of nine chapters for the search tests, each a minimal RTF document
// served as a compressed chapter blob, and a record of which chapters were asked for.

#include "content/store.h"

#include <QStringList>

#include <array>

namespace risala::test {

class FixtureBook : public BlobSource {
public:
    // "الداعية" in chapters 1 to 3, "الصبر" twice in 1 and once in 5, "Internet" in
    // 2, 5, 6 and 9, "استفسار" (twice) only in 9, a run of three "ه" in 3.
    std::array<QString, 9> chapters = {
        QStringLiteral("مقدمة: الداعية يحتاج إلى الصبر، والصبر مفتاح."),
        QStringLiteral("موضوع الرسالة: Internet والداعية."),
        QStringLiteral("الداعية يقول ههه ثم يسكت."),
        QStringLiteral("فصل لا شيء فيه."),
        QStringLiteral("Internet ثم الصبر."),
        QStringLiteral("Internet في الفصل السادس."),
        QStringLiteral("فصل سابع."),
        QStringLiteral("فصل ثامن."),
        QStringLiteral("استفسار، ثم استفسارات، ثم Internet."),
    };
    QStringList missing;               // blob names that are not there ("trial5")
    mutable QStringList looked;        // blob names asked for, in order

    // The text as an RTF document: every character outside ASCII as a \u escape.
    static QByteArray rtfDocument(const QString &text)
    {
        QByteArray rtf = "{\\rtf1\\ansi\\uc1 ";
        for (const QChar c : text) {
            if (c.unicode() < 0x80 && c != u'\\' && c != u'{' && c != u'}')
                rtf += char(c.unicode());
            else
                rtf += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
        }
        return rtf + '}';
    }

    std::optional<QByteArray> find(const QString &type, const QString &name) const override
    {
        looked.append(name);
        if (type != QLatin1String("rtf") || missing.contains(name) || !name.startsWith(QLatin1String("trial")))
            return std::nullopt;
        const int n = name.mid(5).toInt();
        if (n < 1 || n > 9)
            return std::nullopt;
        // qCompress puts a four-byte length before the zlib stream.
        return qCompress(rtfDocument(chapters[n - 1]), 9).mid(4);
    }
};

} // namespace risala::test
