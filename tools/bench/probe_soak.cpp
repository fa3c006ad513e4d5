// risala-probe-soak LOADS SEARCHES: the real windows, offscreen, opening chapters in
// the reader and running searches in the search window. After a warm-up (every
// chapter once, each query once) it opens LOADS chapters in turn and runs SEARCHES
// searches, and prints the resident set size before and after, in KiB, from
// /proc/self/statm.

#include "tools/bench/bookdata.h"
#include "tools/bench/messageboxcloser.h"

#include "platform/platform.h"
#include "reader/book.h"
#include "search/search.h"
#include "shell/skin/application.h"
#include "content/fonts/fonts.h"
#include "shell/windows.h"

#include <QFile>
#include <QSignalBlocker>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace risala;

namespace {

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() < 2 ? -1 : fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

void openChapter(int n)
{
    {
        // Selected without the list's signals, so that exactly one load follows.
        const QSignalBlocker quiet(bookf->ListBox1);
        bookf->ListBox1->setCurrentRow(n - 1);
    }
    bookf->ListBox1Click();
    QCoreApplication::processEvents();   // paint it
}

void search(const char *queryUtf8)
{
    searchf->Edit1->setText(QString::fromUtf8(queryUtf8));
    searchf->Button1Click();
    QCoreApplication::processEvents();   // the box, if any, and the rows painted
}

const std::array<const char *, 3> kQueries = {risala::bench::kFewQuery, risala::bench::kChapter9Query, risala::bench::kLetterQuery};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: risala-probe-soak LOADS SEARCHES\n", stderr);
        return 2;
    }
    const int loads = std::atoi(argv[1]);
    const int searches = std::atoi(argv[2]);

    risala::platform::chooseDisplayPlatform();
    risala::platform::hideInstalledFonts();
    Application app(argc, argv);
    risala::registerBundledFonts();
    app.setFont(risala::windowFont());
    risala::createWindows();
    risala::bench::MessageBoxCloser closer;
    bookf->show();
    searchf->show();

    for (int n = 1; n <= risala::bench::kChapters; ++n)
        openChapter(n);
    for (const char *query : kQueries)
        search(query);
    const long start = residentKiB();

    for (int i = 0; i < loads; ++i)
        openChapter(i % risala::bench::kChapters + 1);
    for (int i = 0; i < searches; ++i)
        search(kQueries[std::size_t(i) % kQueries.size()]);
    const long end = residentKiB();

    std::printf("rss_start_kib %ld\nrss_end_kib %ld\n", start, end);
    risala::destroyWindows();
    return 0;
}
