// Every truncation of a real chapter, and the chapter with each brace deleted in turn,
// read by the RTF reader: none may crash, hang or break the order of sink calls (the
// checking sink aborts on that). The times are printed as a report, not asserted: the
// reader promises linear time, and the slowest case per kilobyte shows whether it
// keeps it.

#include "tools/fuzz/checkingsink.h"

#include "rtf/rtfreader.h"
#include "rtf/textsink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <vector>

using namespace rtf;

namespace {

struct Timing {
    qint64 nanoseconds;
    qsizetype at;       // the offset truncated at, or the brace deleted
    qsizetype size;
};

qint64 readOnce(const QByteArray &bytes)
{
    QElapsedTimer clock;
    clock.start();
    RtfTextSink sink;
    CheckingSink checked(sink);
    readRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())), checked);
    checked.checkFinished();
    return clock.nsecsElapsed();
}

void report(const char *what, std::vector<Timing> timings)
{
    std::sort(timings.begin(), timings.end(), [](const Timing &a, const Timing &b) { return a.nanoseconds < b.nanoseconds; });
    qint64 total = 0;
    double worstPerKb = 0;
    for (const Timing &t : timings) {
        total += t.nanoseconds;
        if (t.size >= 1024)
            worstPerKb = std::max(worstPerKb, double(t.nanoseconds) / 1000.0 / (double(t.size) / 1024.0));
    }
    const Timing &median = timings[timings.size() / 2];
    const Timing &slowest = timings.back();
    qInfo("%s: %zu reads in %.2f s; median %.1f us, slowest %.1f us (at %lld of %lld bytes), worst %.1f us per KiB",
          what, timings.size(), double(total) / 1e9, double(median.nanoseconds) / 1000.0,
          double(slowest.nanoseconds) / 1000.0, static_cast<long long>(slowest.at),
          static_cast<long long>(slowest.size), worstPerKb);
}

} // namespace

class TestMutationSweep : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QFile file(QStringLiteral(RISALA_SOURCE_DIR "/content/chapters/trial4.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_chapter = file.readAll();
        QVERIFY(m_chapter.size() > 10000);
        readOnce(m_chapter);   // converters and keyword tables set up once, outside the times
    }

    void truncatedAtEveryOffset()
    {
        std::vector<Timing> timings;
        timings.reserve(std::size_t(m_chapter.size()) + 1);
        for (qsizetype n = 0; n <= m_chapter.size(); ++n) {
            const QByteArray prefix = m_chapter.left(n);
            timings.push_back({readOnce(prefix), n, n});
        }
        report("truncated", std::move(timings));
    }

    void eachBraceDeleted()
    {
        std::vector<Timing> timings;
        for (qsizetype at = 0; at < m_chapter.size(); ++at) {
            if (m_chapter[at] != '{' && m_chapter[at] != '}')
                continue;
            QByteArray bytes = m_chapter;
            bytes.remove(at, 1);
            timings.push_back({readOnce(bytes), at, bytes.size()});
        }
        QVERIFY(timings.size() > 100);
        report("brace deleted", std::move(timings));
    }

private:
    QByteArray m_chapter;
};

QTEST_GUILESS_MAIN(TestMutationSweep)
#include "tst_mutation_sweep.moc"
