// A whole search as the search window runs it, and the same search done the way a
// text widget would: every chapter loaded into a visible view, laid out, and walked
// with QTextDocument::find.

#include "tools/bench/bookdata.h"
#include "tools/bench/messageboxcloser.h"
#include "tools/bench/readerview.h"

#include "search/search.h"

#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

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

// Walks every chapter as a text widget would, stopping where the hit table is full.
int searchViaTextEdit(RichTextView &view, const QString &query)
{
    int hits = 0;
    for (int n = 1; n <= risala::bench::kChapters; ++n) {
        risala::bench::stageAndLoad(view, n);
        risala::bench::layOut(view);
        const QTextDocument *document = view.document();
        // A find starts after the previous hit's selection, so hits never overlap.
        for (QTextCursor hit = document->find(query, 0, QTextDocument::FindCaseSensitively);
             !hit.isNull(); hit = document->find(query, hit, QTextDocument::FindCaseSensitively)) {
            if (++hits == risala::bench::kTableSize)
                return hits;
        }
    }
    return hits;
}

void BM_SearchViaTextEdit(benchmark::State &state, const char *queryUtf8)
{
    const QString query = QString::fromUtf8(queryUtf8);
    const int expected = risala::bench::scanBook(query);
    RichTextView view;
    risala::bench::showAsReaderView(view);
    if (searchViaTextEdit(view, query) != expected) {
        state.SkipWithError("the text widget's hits differ from the hits in the text");
        return;
    }
    int hits = 0;
    for (auto _ : state)
        hits = searchViaTextEdit(view, query);
    state.counters["hits"] = hits;
}
BENCHMARK_CAPTURE(BM_SearchViaTextEdit, few, risala::bench::kFewQuery)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchViaTextEdit, ch9only, risala::bench::kChapter9Query)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchViaTextEdit, letter, risala::bench::kLetterQuery)->Unit(benchmark::kMillisecond);

} // namespace
