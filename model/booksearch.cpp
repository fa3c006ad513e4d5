#include "model/booksearch.h"

#include "content/staging.h"
#include "rtf/textonlydocument.h"

HitTable ser_hits;
SearchTitles ser_titles;

namespace risala {

void fillSearchTitles(SearchTitles &titles)
{
    titles = {
        QStringLiteral("المقدمة"),
        QStringLiteral("موضوع الرسالة"),
        QStringLiteral("خصائص الداعية"),
        QStringLiteral("تخلق الداعية بما يدعو إليه"),
        QStringLiteral("أن يكون بصيراً بما يدعو إليه"),
        QStringLiteral("أن يكون صبوراً"),
        QStringLiteral("لا ينبغي أن يكون داعية لشخص"),
        QStringLiteral("من آداب الدعاة"),
        QStringLiteral("أسئلة "),  // the trailing space is part of the title
        QString(),
    };
}

QString resultRow(const QString &query, const QString &title)
{
    return query + QString(21, QLatin1Char(' ')) + title;
}

QStringList resultRows(const QString &query, const HitTable &hits, int count)
{
    QStringList rows;
    rows.reserve(count);
    for (int k = 0; k < count; ++k)
        rows.append(resultRow(query, hits[k].title));
    return rows;
}

BookSearch::BookSearch(const ContentStore &store, rtf::TextOnlyDocument &view)
    : m_store(store), m_view(view)
{
}

SearchOutcome BookSearch::run(const QString &query, HitTable &hits, const SearchTitles &titles) const
{
    SearchOutcome outcome;
    // An empty query would "occur" at every position.
    if (query.isEmpty())
        return outcome;
    ensureStagingDirIfMissing();

    const auto length = std::int32_t(query.size());
    try {
        // One session for the whole walk: the directory is opened and the lock taken
        // once; every chapter is still staged into 5.rtf anew and read back, and the
        // staged file stays, so the hidden view keeps the last chapter searched.
        StagingSession staging;
        for (int chapter = 1; chapter <= kChapterCount; ++chapter) {
            staging.stageChapterAndLoad(
                m_store, chapter,
                [this](const QString &, const QByteArray &bytes) { m_view.loadFromBytes(bytes); }, AfterLoad::Keep);
            const int end = m_view.textLength();
            // Each find starts where the previous hit ends, so hits never overlap. Once
            // the table is full the walk goes on only until it meets one more hit, to
            // tell whether any was left out.
            for (int p = m_view.find(query, 0, end); p != -1;) {
                if (outcome.count == kHitTableSize) {
                    outcome.tableFull = true;
                    return outcome;
                }
                hits[outcome.count++] = {p, length, chapter, titles[chapter - 1]};
                const int next = p + length;
                p = m_view.find(query, next, end - next);
            }
        }
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return outcome;
}

} // namespace risala
