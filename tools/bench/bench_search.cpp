// A whole search as the search window runs it, and the same search done the way a
// text widget would: every chapter loaded into a visible view, laid out, and walked
// with QTextDocument::find. Both list the rows and both answer a full table with the
// same information box.

#include "tools/bench/bookdata.h"
#include "tools/bench/messageboxcloser.h"
#include "tools/bench/readerview.h"

#include "model/texts.h"
#include "search/search.h"
#include "shell/skin/messages.h"

#include <QListWidget>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

using namespace risala;

namespace {

void BM_SearchBook(benchmark::State &state, const char *queryUtf8)
{
    const QString query = QString::fromUtf8(queryUtf8);
    const int expected = risala::bench::scanBook(query);
    risala::bench::MessageBoxCloser closer;   // the letter fills the table, which ends in a box
    Tsearchf window;
    window.show();
    window.Edit1->setText(query);

    window.Button1Click();
    if (window.ListBox1->count() != expected) {
        state.SkipWithError("the search window's rows differ from the hits in the text");
        return;
    }
    const int boxesBefore = closer.closed();
    for (auto _ : state)
        window.Button1Click();
    state.counters["hits"] = window.ListBox1->count();
    state.counters["boxes"] = benchmark::Counter(closer.closed() - boxesBefore,
                                                 benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_SearchBook, few, risala::bench::kFewQuery)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchBook, ch9only, risala::bench::kChapter9Query)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchBook, letter, risala::bench::kLetterQuery)->Unit(benchmark::kMillisecond);

// The search done as a program built on a text widget would do it, answering the user
// as the search window does: every chapter staged, loaded into the shown view, laid out
// and walked with QTextDocument::find, stopping where the hit table is full; then the
// rows listed in a shown list and, when the table is full or nothing was found, the
// same information box.
int searchViaTextEdit(RichTextView &view, QListWidget &rows, const QString &query, HitTable &hits)
{
    risala::fillSearchTitles(ser_titles);
    int count = 0;
    bool full = false;
    for (int n = 1; n <= risala::bench::kChapters && !full; ++n) {
        risala::bench::stageAndLoad(view, n);
        view.completeDocument();   // a shown view builds the first screen first
        risala::bench::layOut(view);
        const QTextDocument *document = view.document();
        // A find starts after the previous hit's selection, so hits never overlap.
        for (QTextCursor hit = document->find(query, 0, QTextDocument::FindCaseSensitively);
             !hit.isNull(); hit = document->find(query, hit, QTextDocument::FindCaseSensitively)) {
            Tser_table &entry = hits[std::size_t(count)];
            entry.sel_start = hit.selectionStart();
            entry.sel_length = int(query.size());
            entry.chapter = n;
            entry.title = ser_titles[std::size_t(n - 1)];
            if (++count == risala::bench::kTableSize) {
                full = true;
                break;
            }
        }
    }
    rows.clear();
    rows.setUpdatesEnabled(false);
    rows.addItems(risala::resultRows(query, hits, count));
    rows.setUpdatesEnabled(true);
    if (full)
        risala::showInformation(risala::tableFullMessage());
    else if (count == 0)
        risala::showInformation(risala::noResultsMessage());
    return count;
}

void BM_SearchViaTextEdit(benchmark::State &state, const char *queryUtf8)
{
    const QString query = QString::fromUtf8(queryUtf8);
    const int expected = risala::bench::scanBook(query);
    risala::bench::MessageBoxCloser closer;
    RichTextView view;
    risala::bench::showAsReaderView(view);
    QListWidget rows;   // the search window's list, 601 x 142
    rows.resize(601, 142);
    rows.show();
    auto hits = std::make_unique<HitTable>();
    if (searchViaTextEdit(view, rows, query, *hits) != expected) {
        state.SkipWithError("the text widget's hits differ from the hits in the text");
        return;
    }
    const int boxesBefore = closer.closed();
    int count = 0;
    for (auto _ : state)
        count = searchViaTextEdit(view, rows, query, *hits);
    state.counters["hits"] = count;
    state.counters["boxes"] = benchmark::Counter(closer.closed() - boxesBefore,
                                                 benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_SearchViaTextEdit, few, risala::bench::kFewQuery)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchViaTextEdit, ch9only, risala::bench::kChapter9Query)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchViaTextEdit, letter, risala::bench::kLetterQuery)->Unit(benchmark::kMillisecond);

} // namespace
