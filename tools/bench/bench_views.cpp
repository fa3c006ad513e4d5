// A chapter click up to painting, and beside it Qt's own layout of the same document:
// the floor for showing a chapter.

#include "tools/bench/bookdata.h"
#include "tools/bench/readerview.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace risala;

namespace {

// Shows the view at the reader's size holding chapter; false, with the benchmark
// marked failed, when it does not hold the chapter's text.
bool showWithChapter(RichTextView &view, int chapter, benchmark::State &state)
{
    risala::bench::showAsReaderView(view);
    risala::bench::stageAndLoad(view, chapter);
    if (view.textLength() == risala::bench::chapterText(chapter).size())
        return true;
    state.SkipWithError("the view does not hold the chapter's text");
    return false;
}

void BM_ChapterOpen(benchmark::State &state)
{
    const int chapter = int(state.range(0));
    RichTextView view;
    if (!showWithChapter(view, chapter, state))
        return;
    QSizeF size;
    for (auto _ : state) {
        risala::bench::stageAndLoad(view, chapter);
        size = risala::bench::layOut(view);
    }
    state.counters["width"] = view.document()->textWidth();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_ChapterOpen)->DenseRange(1, risala::bench::kChapters)->Unit(benchmark::kMillisecond);

void BM_LayoutOnly(benchmark::State &state)
{
    const int chapter = int(state.range(0));
    RichTextView view;
    if (!showWithChapter(view, chapter, state))
        return;
    QTextDocument *document = view.document();
    risala::bench::layOut(view);

    // Each layout pass ends in an update of what it laid out; counting them shows the
    // layout really ran in every iteration.
    int passes = 0;
    QObject::connect(document->documentLayout(), &QAbstractTextDocumentLayout::update,
                     [&passes] { ++passes; });
    QSizeF size;
    for (auto _ : state) {
        document->markContentsDirty(0, document->characterCount());
        size = risala::bench::layOut(view);
    }
    if (passes < state.iterations())
        state.SkipWithError("the layout did not run in every iteration");
    state.counters["width"] = document->textWidth();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_LayoutOnly)->DenseRange(1, risala::bench::kChapters)->Unit(benchmark::kMillisecond);

} // namespace
