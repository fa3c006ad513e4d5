// What a reader feels: from a click on a title of the chapter list to the end of the
// view's next paint, in the real reader window; and beside it the floor, Qt's own first
// paint of the same document, prebuilt, in a plain text view of the same size.

#include "tools/bench/bookdata.h"
#include "tools/bench/paired.h"
#include "tools/bench/readerview.h"

#include "reader/book.h"
#include "richtext/documentsink.h"
#include "rtf/rtfreader.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QDeadlineTimer>
#include <QWindow>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

using namespace risala;

namespace {

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int m_paints = 0;
};

// Runs the event loop until the widget's window is on the screen (at most 5 s).
bool waitExposed(QWidget &widget)
{
    const QDeadlineTimer deadline(5000);
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

// Runs the event loop until the watched widget has painted once more than `before`:
// the paint has then ended, and the window's backing store holds it.
void untilPainted(const PaintCounter &counter, int before)
{
    while (counter.paints() == before)
        QCoreApplication::processEvents();
}

// Shows the reader window with chapter n's title selected as a click selects it (the
// click's handler then loads what is selected); false when it is not shown.
bool showReaderOn(Tbookf &reader, int n)
{
    reader.show();
    if (!waitExposed(reader))
        return false;
    const QSignalBlocker quiet(reader.ListBox1);
    reader.ListBox1->setCurrentRow(n - 1);
    return true;
}

void BM_FirstPaint(benchmark::State &state)
{
    const int chapter = int(state.range(0));
    Tbookf reader;
    if (!showReaderOn(reader, chapter)) {
        state.SkipWithError("the reader window was not shown");
        return;
    }
    const PaintCounter counter(reader.RichEdit1->viewport());
    reader.ListBox1Click();
    untilPainted(counter, 0);
    if (reader.RichEdit1->textLength() != risala::bench::chapterText(chapter).size()) {
        state.SkipWithError("the view does not hold the chapter's text");
        return;
    }
    for (auto _ : state) {
        const int before = counter.paints();
        reader.ListBox1Click();
        untilPainted(counter, before);
        // The rest of the chapter is built after the paint, off the clock, as the
        // floor's layout of the rest of its document is.
        state.PauseTiming();
        reader.RichEdit1->completeDocument();
        state.ResumeTiming();
    }
    state.counters["paints"] = benchmark::Counter(counter.paints() - 1, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstPaint)->DenseRange(1, risala::bench::kChapters)->Unit(benchmark::kMillisecond);

// The reader window's font (reader/book.ui), which its view gives the documents it builds.
QFont readerFont()
{
    return QFont(QStringLiteral("MS Sans Serif"), 8);
}

// Chapter n's document built as the reader's view builds it (RichTextView::loadFromFile:
// right to left, wrapped at words or anywhere, no undo, a null page size so that only the
// view lays it out, the view's font), from the chapter's bytes in memory.
std::unique_ptr<QTextDocument> prebuiltChapter(int n, const QFont &font)
{
    auto document = std::make_unique<QTextDocument>();
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setUndoRedoEnabled(false);
    document->setPageSize(QSizeF(0, 0));
    document->setDefaultFont(font);
    const QByteArray &bytes = risala::bench::chapterBytes(n);
    rtf::RtfDocumentSink sink(document.get());
    rtf::readRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())), sink);
    return document;
}

void BM_PrebuiltFirstPaint(benchmark::State &state)
{
    const int chapter = int(state.range(0));
    QTextEdit view;
    view.setFont(readerFont());
    risala::bench::showAsReaderView(view);
    if (!waitExposed(view)) {
        state.SkipWithError("the text view was not shown");
        return;
    }
    const PaintCounter counter(view.viewport());
    std::unique_ptr<QTextDocument> shown = prebuiltChapter(chapter, readerFont());
    view.setDocument(shown.get());
    untilPainted(counter, 0);
    if (view.document()->toRawText() != risala::bench::chapterText(chapter)) {
        state.SkipWithError("the view does not hold the chapter's text");
        return;
    }
    for (auto _ : state) {
        // A fresh document each time, built before the clock runs: one already laid out
        // in the view would not be laid out again.
        state.PauseTiming();
        std::unique_ptr<QTextDocument> next = prebuiltChapter(chapter, readerFont());
        state.ResumeTiming();
        const int before = counter.paints();
        view.setDocument(next.get());
        // The one shown before goes at once, off the clock, as the reader's view deletes
        // its old document (on the clock); left alive, its layout would go on in the
        // background and be counted here.
        state.PauseTiming();
        shown = std::move(next);
        state.ResumeTiming();
        untilPainted(counter, before);
    }
    view.setDocument(nullptr);
    state.counters["chars"] = double(shown->characterCount());
}
BENCHMARK(BM_PrebuiltFirstPaint)->DenseRange(1, risala::bench::kChapters)->Unit(benchmark::kMillisecond);

// The two sides of the first paint taken in turns in one process (ours, the floor,
// ours, ...), so that both meet the same state of the machine and of the process; the
// ratio of each pair is kept, and its median and spread reported.
void BM_FirstPaintPaired(benchmark::State &state)
{
    const int chapter = int(state.range(0));
    Tbookf reader;
    QTextEdit view;
    view.setFont(readerFont());
    risala::bench::showAsReaderView(view);
    if (!showReaderOn(reader, chapter) || !waitExposed(view)) {
        state.SkipWithError("the windows were not shown");
        return;
    }
    const PaintCounter ours(reader.RichEdit1->viewport());
    reader.ListBox1Click();
    untilPainted(ours, 0);
    reader.RichEdit1->completeDocument();
    risala::bench::layOut(*reader.RichEdit1);
    const PaintCounter floor(view.viewport());
    std::unique_ptr<QTextDocument> shown = prebuiltChapter(chapter, readerFont());
    view.setDocument(shown.get());
    untilPainted(floor, 0);
    risala::bench::layOut(view);

    std::vector<double> ratios, oursMs, floorMs;
    for (auto _ : state) {
        int before = ours.paints();
        double start = risala::bench::cpuMilliseconds();
        reader.ListBox1Click();
        untilPainted(ours, before);
        const double a = risala::bench::cpuMilliseconds() - start;
        // Each side's document is finished and laid out whole off the clock: left to
        // the idle time Qt spreads it over, it would be counted to the other side.
        reader.RichEdit1->completeDocument();
        risala::bench::layOut(*reader.RichEdit1);

        std::unique_ptr<QTextDocument> next = prebuiltChapter(chapter, readerFont());
        before = floor.paints();
        start = risala::bench::cpuMilliseconds();
        view.setDocument(next.get());
        const double switched = risala::bench::cpuMilliseconds();
        shown = std::move(next);   // the old document's deletion is not counted
        const double deleted = risala::bench::cpuMilliseconds() - switched;
        untilPainted(floor, before);
        const double b = risala::bench::cpuMilliseconds() - start - deleted;
        risala::bench::layOut(view);

        oursMs.push_back(a);
        floorMs.push_back(b);
        ratios.push_back(a / b);
    }
    view.setDocument(nullptr);
    risala::bench::reportSpread(state, "ratio", ratios);
    state.counters["ours_ms"] = risala::bench::spreadOf(oursMs).median;
    state.counters["floor_ms"] = risala::bench::spreadOf(floorMs).median;
}
BENCHMARK(BM_FirstPaintPaired)->Arg(9)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace
