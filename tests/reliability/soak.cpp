// risala-soak [CHAPTER_LOADS SEARCHES PAGE_OPENINGS [MAX_GROWTH_MIB]]
// A long session through the real windows on the offscreen platform: chapter loads
// in the reader (1000 by default), whole-book searches (200) and page openings (100),
// interleaved as a reader would. Prints the resident set size after a warm-up round
// and at the end, and exits 1 when it grew by more than MAX_GROWTH_MIB (default 16).
// Built with -DRISALA_SANITIZE=ON, LeakSanitizer reports anything left at exit
// instead, and the growth is only shown.

#include "pages/html.h"
#include "pages/pageview.h"
#include "reader/book.h"
#include "search/search.h"
#include "shell/skin/application.h"
#include "shell/skin/messages.h"
#include "shell/windows.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace risala;

namespace {

// AddressSanitizer holds freed memory back in quarantine (256 MiB by default), so the
// resident set of a sanitized build grows by design: there the leak check judges, and
// the growth is only shown.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool judgeGrowth = false;
#elif defined(__has_feature)
constexpr bool judgeGrowth = !__has_feature(address_sanitizer);
#else
constexpr bool judgeGrowth = true;
#endif

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// What the session saw, so that a run that quietly did nothing cannot pass.
struct Seen {
    qint64 chapterCharacters = 0;
    qint64 resultRows = 0;
    qint64 pageCharacters = 0;
} seen;

void loadChapter(int n)
{
    bookf->ListBox1->setCurrentRow(n - 1);
    bookf->ListBox1Click();
    QCoreApplication::processEvents();   // the reader lays out and paints what it shows
    seen.chapterCharacters += bookf->RichEdit1->textLength();
}

void search(const QString &query)
{
    searchf->Edit1->setText(query);
    searchf->Button1Click();
    seen.resultRows += searchf->ListBox1->count();
}

// Shows page n modally and closes the window once the page is built.
void openPage(int n)
{
    const QMetaObject::Connection closing = QObject::connect(
        htmlf->WebBrowser1, &PageView::pageShown, htmlf, [] { htmlf->close(); }, Qt::QueuedConnection);
    htmlf->openPage(n);
    QObject::disconnect(closing);
    seen.pageCharacters += htmlf->WebBrowser1->toPlainText().size();
}

// Queries that find something in most chapters, one that finds nothing and one letter
// that fills the table (both end with a message box, which the session closes).
const QStringList queries = {QStringLiteral("الداعية"), QStringLiteral("الله"), QStringLiteral("zzz"),
                             QStringLiteral("ا")};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const int chapterLoads = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int searches = argc > 2 ? std::atoi(argv[2]) : 200;
    const int pageOpenings = argc > 3 ? std::atoi(argv[3]) : 100;
    const double maxGrowth = argc > 4 ? std::atof(argv[4]) : 16;

    Application app(argc, argv);
    // Qt's warnings of the offscreen platform would fill the report.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    risala::createWindows();
    // A reader closes each message box (no results, table full) as soon as it is up.
    risala::answerMessageBoxesWith([](QMessageBox &box) { box.accept(); });
    int status = 0;
    QTimer::singleShot(0, [&] {
        QElapsedTimer clock;
        clock.start();
        // The reader is on show, so that each chapter is laid out as a reader sees it.
        bookf->show();
        // One of everything first, so that fonts, converters and caches are in place.
        for (int n = 1; n <= 9; ++n)
            loadChapter(n);
        for (const QString &q : queries)
            search(q);
        for (int n = 1; n <= 3; ++n)
            openPage(n);
        seen = {};
        const double start = residentMiB();
        std::printf("soak: resident %.1f MiB after the warm-up\n", start);

        int loads = 0, searched = 0, opened = 0;
        const int rounds = std::max({chapterLoads, searches, pageOpenings});
        for (int i = 0; i < rounds; ++i) {
            // Spread the searches and page openings evenly over the chapter loads.
            if (loads < chapterLoads)
                loadChapter(loads++ % 9 + 1);
            if (searched < searches && qint64(searched) * rounds <= qint64(i) * searches)
                search(queries[searched++ % queries.size()]);
            if (opened < pageOpenings && qint64(opened) * rounds <= qint64(i) * pageOpenings)
                openPage(opened++ % 3 + 1);
            if ((i + 1) % 250 == 0)
                std::printf("soak: %d chapter loads, %d searches, %d pages: resident %.1f MiB\n", loads,
                            searched, opened, residentMiB());
        }
        const double end = residentMiB();
        std::printf("soak: %d chapter loads, %d searches, %d page openings in %.0f s; resident %.1f MiB at the "
                    "start, %.1f MiB at the end (%+.1f MiB)\n",
                    loads, searched, opened, clock.elapsed() / 1000.0, start, end, end - start);
        std::fflush(stdout);
        std::printf("soak: %lld chapter characters, %lld result rows, %lld page characters seen\n",
                    static_cast<long long>(seen.chapterCharacters), static_cast<long long>(seen.resultRows),
                    static_cast<long long>(seen.pageCharacters));
        if ((chapterLoads > 0 && seen.chapterCharacters == 0) || (searches > 0 && seen.resultRows == 0)
            || (pageOpenings > 0 && seen.pageCharacters == 0)) {
            std::fprintf(stderr, "soak: a command showed nothing\n");
            status = 1;
        }
        if (judgeGrowth && end - start > maxGrowth) {
            std::fprintf(stderr, "soak: the resident set grew by more than %.0f MiB\n", maxGrowth);
            status = 1;
        }
        app.quit();
    });
    app.exec();
    risala::destroyWindows();
    return status;
}
