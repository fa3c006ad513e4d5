#pragma once
// The whole-book search walk: no index and no widgets. Every chapter is staged in turn,
// read by the same RTF reader the reader's view uses (into raw text only), and its text
// is walked for the query, so every recorded position is a position in exactly the text
// the reader will show when the hit is opened.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <exception>

namespace rtf {
class TextOnlyDocument;
}

namespace risala {
class ContentStore;
}

// One hit of the last search.
struct Tser_table {
    std::int32_t sel_start = 0;   // offset in the chapter's raw text
    std::int32_t sel_length = 0;  // the query's length in the same characters
    std::int32_t chapter = 0;     // 1 .. 9
    QString title;                // the chapter's search title
};

constexpr int kHitTableSize = 1000;
constexpr int kChapterCount = 9;

using HitTable = std::array<Tser_table, kHitTableSize>;
using SearchTitles = std::array<QString, kChapterCount + 1>;

// The program's hit table: entry k is the (k+1)-th hit of the last search; entries past
// that search's count keep what an earlier search left and are never read.
extern HitTable ser_hits;
// Entry i is the title of chapter i + 1; entry 9 stays empty.
extern SearchTitles ser_titles;

namespace risala {

// The chapter titles the result rows show. They differ in places from the reader's list.
void fillSearchTitles(SearchTitles &titles);

// One result row: the query, 21 spaces, then the chapter's search title.
QString resultRow(const QString &query, const QString &title);

struct SearchOutcome {
    int count = 0;               // hits written to the table, from entry 0
    bool tableFull = false;      // the table is full and at least one more hit was left out
    std::exception_ptr failure;  // the staging or load error that ended the walk early
};

class BookSearch {
public:
    // view is the hidden view every chapter is loaded into; it keeps the last one.
    BookSearch(const ContentStore &store, rtf::TextOnlyDocument &view);

    // Walks chapters 1 to 9 in order and writes each occurrence of query to hits, in
    // chapter and text order, without overlaps and matching letter case exactly. Once
    // the table is full, looks on only until one more hit shows that the table left
    // some out (no further chapter is staged then). Stops at the first staging or load
    // failure, which is handed back rather than thrown so that the caller can list what
    // was found before it. An empty query finds nothing.
    SearchOutcome run(const QString &query, HitTable &hits, const SearchTitles &titles) const;

private:
    const ContentStore &m_store;
    rtf::TextOnlyDocument &m_view;
};

// The rows of the first count hits of a search for query.
QStringList resultRows(const QString &query, const HitTable &hits, int count);

} // namespace risala
