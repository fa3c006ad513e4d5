// A whole search as the search window runs it, and the same search done the way a
// text widget would: every chapter loaded into a visible view, laid out, and walked
// with QTextDocument::find. Both list the rows and both answer a full table with the
// same information box.

#include "tools/bench/bookdata.h"
#include "tools/bench/messageboxcloser.h"
#include "tools/bench/paired.h"
#include "tools/bench/readerview.h"

#include "model/texts.h"
#include "search/search.h"
#include "shell/skin/messages.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
int searchViaTextEdit(RichTextView &view, QListWidget &rows, const QString &query, HitTable &hits,
                      bool answer = true)
{
    risala::fillSearchTitles(ser_titles);
    int count = 0;
    bool full = false;
    for (int n = 1; n <= risala::bench::kChapters && !full; ++n) {
        risala::bench::stageAndLoad(view, n);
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
    if (!answer)
        return count;
    if (full)
        risala::showInformation(risala::tableFullMessage());
    else if (count == 0)
        risala::showInformation(risala::noResultsMessage());
    return count;
}

// What the text widget's way searches with: a view that loads each chapter whole, as a
// text widget does, and the search window's list, 601 x 142, both shown.
struct TextWidgetSearch {
    RichTextView view;
    QListWidget rows;
    std::unique_ptr<HitTable> hits = std::make_unique<HitTable>();

    TextWidgetSearch()
    {
        view.setFirstScreenFirst(false);
        risala::bench::showAsReaderView(view);
        rows.resize(601, 142);
        rows.show();
    }
    int run(const QString &query, bool answer = true) { return searchViaTextEdit(view, rows, query, *hits, answer); }
};

void BM_SearchViaTextEdit(benchmark::State &state, const char *queryUtf8)
{
    const QString query = QString::fromUtf8(queryUtf8);
    const int expected = risala::bench::scanBook(query);
    risala::bench::MessageBoxCloser closer;
    TextWidgetSearch widget;
    if (widget.run(query) != expected) {
        state.SkipWithError("the text widget's hits differ from the hits in the text");
        return;
    }
    const int boxesBefore = closer.closed();
    int count = 0;
    for (auto _ : state)
        count = widget.run(query);
    state.counters["hits"] = count;
    state.counters["boxes"] = benchmark::Counter(closer.closed() - boxesBefore,
                                                 benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_SearchViaTextEdit, few, risala::bench::kFewQuery)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchViaTextEdit, ch9only, risala::bench::kChapter9Query)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchViaTextEdit, letter, risala::bench::kLetterQuery)->Unit(benchmark::kMillisecond);

// Notes the CPU time at which the first message box since reset() began to be built:
// the search window lists its rows before it answers with a box.
class BoxClock : public QObject {
public:
    BoxClock() { qApp->installEventFilter(this); }
    ~BoxClock() override { qApp->removeEventFilter(this); }
    void reset() { m_at = -1; }
    double at() const { return m_at; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_at < 0 && event->type() == QEvent::ChildAdded && qobject_cast<QMessageBox *>(watched))
            m_at = risala::bench::cpuMilliseconds();
        return false;
    }

private:
    double m_at = -1;
};

// The floor of a search: the chapters inflated and scanned in memory, one after the
// other, up to the one in which the hit table fills, as the search walks them.
int inflateAndScan(const QString &query)
{
    const auto &blobs = risala::bench::compressedChapters();
    int hits = 0;
    for (int n = 1; n <= risala::bench::kChapters; ++n) {
        const QByteArray chapter = risala::bench::inflateChapter(blobs[std::size_t(n - 1)]);
        benchmark::DoNotOptimize(chapter.constData());
        const QString &text = risala::bench::chapterText(n);
        for (qsizetype p = text.indexOf(query, 0, Qt::CaseSensitive); p != -1;
             p = text.indexOf(query, p + query.size(), Qt::CaseSensitive)) {
            if (++hits == risala::bench::kTableSize)
                return hits;
        }
    }
    return hits;
}

// The search taken in turns with the text widget's and with the floor in one process
// (ours, the widget's, the floor, ours, ...), each to its rows: the information box
// that a full table opens is the same Qt box on both sides and says nothing of the
// search, so it is left out. The ratio of each round is kept, and its median and
// spread reported; inflating and scanning are in memory (their raw texts made first).
void BM_SearchPaired(benchmark::State &state, const char *queryUtf8)
{
    const QString query = QString::fromUtf8(queryUtf8);
    const int expected = risala::bench::scanBook(query);
    risala::bench::MessageBoxCloser closer;
    BoxClock box;
    Tsearchf window;
    window.show();
    window.Edit1->setText(query);
    TextWidgetSearch textWidget;
    window.Button1Click();
    if (window.ListBox1->count() != expected || textWidget.run(query, false) != expected
        || inflateAndScan(query) != expected) {
        state.SkipWithError("the searches differ from the hits in the text");
        return;
    }
    std::vector<double> widgetOverOurs, oursOverFloor, oursMs, widgetMs, floorMs;
    for (auto _ : state) {
        box.reset();
        double start = risala::bench::cpuMilliseconds();
        window.Button1Click();
        const double ours = (box.at() >= 0 ? box.at() : risala::bench::cpuMilliseconds()) - start;
        start = risala::bench::cpuMilliseconds();
        textWidget.run(query, false);
        const double widget = risala::bench::cpuMilliseconds() - start;
        start = risala::bench::cpuMilliseconds();
        benchmark::DoNotOptimize(inflateAndScan(query));
        const double floor = risala::bench::cpuMilliseconds() - start;
        oursMs.push_back(ours);
        widgetMs.push_back(widget);
        floorMs.push_back(floor);
        widgetOverOurs.push_back(widget / ours);
        oursOverFloor.push_back(ours / floor);
    }
    risala::bench::reportSpread(state, "widget_over_ours", widgetOverOurs);
    risala::bench::reportSpread(state, "ours_over_floor", oursOverFloor);
    state.counters["ours_ms"] = risala::bench::spreadOf(oursMs).median;
    state.counters["widget_ms"] = risala::bench::spreadOf(widgetMs).median;
    state.counters["floor_ms"] = risala::bench::spreadOf(floorMs).median;
}
BENCHMARK_CAPTURE(BM_SearchPaired, few, risala::bench::kFewQuery)->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchPaired, ch9only, risala::bench::kChapter9Query)->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchPaired, letter, risala::bench::kLetterQuery)->Iterations(41)->Unit(benchmark::kMillisecond);

} // namespace
