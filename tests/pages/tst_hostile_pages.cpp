// Pages made to hurt the page view, as whoever can write beside a staged page could
// make them: resources that are devices, pipes or files elsewhere, pictures that
// decode to far more than they weigh, markup whose import or layout would take
// minutes. Each is built here, small, and the view must either show it, drawing
// nothing for what it refuses, or refuse it with the view's own message, at once.

#include "pages/pageview.h"
#include "tests/lib/heapmeter.h"
#include "tests/lib/pngfixtures.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace risala;

namespace {

// Work the view does in milliseconds; past this it hung (a generous detector).
constexpr qint64 hangMilliseconds = 5000;

// A white picture of width x height in PNG, one bit a pixel, so that a picture of
// many megapixels weighs a few kilobytes.
QByteArray whitePng(int width, int height)
{
    QByteArray header(8, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header += char(1);   // bit depth
    header += char(0);   // greyscale
    header += QByteArray(3, '\0');
    QByteArray row(1 + (width + 7) / 8, char(0xff));
    row[0] = 0;   // no filter
    const QByteArray zlib = qCompress(row.repeated(height), 9).mid(4);   // without Qt's length
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + test::pngChunk("IHDR", header) + test::pngChunk("IDAT", zlib)
        + test::pngChunk("IEND", {});
}

QString dataPicture(const QByteArray &png)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString pictures(const QStringList &sources)
{
    QString html = QStringLiteral("<html><body><p>");
    for (const QString &src : sources)
        html += QStringLiteral("<img src=\"%1\" width=\"40\" height=\"40\"> ").arg(src);
    return html + QStringLiteral("</p></body></html>");
}

// Opens the far end of a pipe after a delay, so that a reader stuck opening it
// is let go (and the test goes on) rather than held for ever.
class PipeReleaser {
public:
    explicit PipeReleaser(const QString &path)
        : m_thread([this, path = QFile::encodeName(path)] {
              const auto start = std::chrono::steady_clock::now();
              while (!m_stop && std::chrono::steady_clock::now() - start
                                    < std::chrono::milliseconds(hangMilliseconds + 1000))
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              while (!m_stop) {
                  const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      ::close(fd);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~PipeReleaser()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

class TestHostilePages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_pages.isValid());
        QVERIFY(m_elsewhere.isValid());
        QVERIFY(writeFile(page("white.png"), whitePng(8, 8)));
        QVERIFY(writeFile(m_elsewhere.filePath("white.png"), whitePng(8, 8)));
        QVERIFY(writeFile(m_elsewhere.filePath("white.css"), "body { background-color: white; }"));
        QVERIFY(QFile::link(m_elsewhere.filePath("white.png"), page("linked.png")));
        QVERIFY(writeFile(page("text.png"), test::withTextChunks(whitePng(1, 1), 16)));
        QVERIFY(::mkfifo(QFile::encodeName(page("pipe.png")).constData(), 0600) == 0);
        QVERIFY(::mkfifo(QFile::encodeName(page("pipe.htm")).constData(), 0600) == 0);
    }
    void init()
    {
        m_view = std::make_unique<PageView>();
        m_view->resize(706, 481);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() { m_view.reset(); }

    // What a page refers to is drawn only when it is a regular file directly in the
    // page's folder, or a data: picture within the bounds. Counted in pictures drawn
    // (40 x 40 white squares on the black view).
    void resources_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("drawn");
        const QString outside = m_elsewhere.filePath("white.png");
        QTest::newRow("a picture beside the page") << pictures({"white.png"}) << 1;
        QTest::newRow("a device") << pictures({"/dev/zero"}) << 0;
        QTest::newRow("a pipe beside the page") << pictures({"pipe.png"}) << 0;
        QTest::newRow("a file elsewhere by path") << pictures({outside}) << 0;
        QTest::newRow("a file elsewhere by file: address")
            << pictures({QUrl::fromLocalFile(outside).toString()}) << 0;
        QTest::newRow("a file elsewhere by ../")
            << pictures({"../" + QFileInfo(m_elsewhere.path()).fileName() + "/white.png"}) << 0;
        QTest::newRow("a link beside the page to a file elsewhere") << pictures({"linked.png"}) << 0;
        QTest::newRow("a system file") << pictures({"/etc/passwd", "file:///proc/self/environ"}) << 0;
        QTest::newRow("a style sheet elsewhere")
            << QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"></head>"
                              "<body><p>x</p></body></html>").arg(m_elsewhere.filePath("white.css"))
            << 0;
        QTest::newRow("a data: picture") << pictures({dataPicture(whitePng(64, 64))}) << 1;
        // 8192 x 8192 pixels in 9 KB: four times what one picture may decode.
        QTest::newRow("a data: picture too large") << pictures({dataPicture(whitePng(8192, 8192))}) << 0;
        // Four of 2048 x 2048 are all that one page may decode.
        QStringList five;
        for (int i = 0; i < 5; ++i)
            five << dataPicture(whitePng(2048, 2048 - i));
        QTest::newRow("data: pictures beyond the page's bound") << pictures(five) << 4;
        // 16 text chunks of 7.9 MB in a 123 KB picture of one pixel: drawn, its text
        // never inflated.
        QTest::newRow("a picture carrying 126 MB of text, twice")
            << pictures({"text.png?1", "text.png?2"}) << 2;
    }
    void resources()
    {
        QFETCH(QString, html);
        QFETCH(int, drawn);
        const PipeReleaser releaser(page("pipe.png"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(writeFile(page("page.htm"), html.toUtf8()));
        const qint64 start = heapmeter::inUse();
        heapmeter::resetPeak();
        showPage(page("page.htm"));
        const QImage shot = m_view->viewport()->grab().toImage();
        QVERIFY2(clock.elapsed() < hangMilliseconds, qPrintable(QString::number(clock.elapsed())));
        // Within 8 times what the page and its files weigh, and 64 MB.
        const qint64 heap = heapmeter::peak() - start;
        if (heapmeter::available())
            QVERIFY2(heap <= 8 * (html.size() + QFileInfo(page("text.png")).size()) + (64 << 20),
                     qPrintable(QString::number(heap >> 20) + " MiB"));
        qint64 lit = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                lit += qGray(shot.pixel(x, y)) > 128;
        QCOMPARE(qRound(double(lit) / (40 * 40)), drawn);
    }

    // Markup whose import or layout grows faster than its size is refused before
    // anything is built; pages as people write them, unclosed paragraphs, list items
    // and cells included, are shown.
    void markup_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("refusal");   // empty: shown
        const QByteArray head = "<html><head><meta charset=\"utf-8\"></head><body>";
        QTest::newRow("16 KB of unclosed <b>")
            << head + QByteArray("<b>").repeated(5461) << "it nests elements more than 100 deep";
        QTest::newRow("unclosed <div> 101 deep")
            << head + QByteArray("<div>").repeated(101) + "x" << "it nests elements more than 100 deep";
        // After a cell outside any table, Qt puts each later table inside the one before:
        // each level doubles the layout.
        QTest::newRow("20 tables after a cell outside any table")
            << head + "<td>x</td></tr>" + QByteArray("<table><tr><td>y</td></tr></table>").repeated(20)
            << "it nests tables more than 6 deep";
        QTest::newRow("tables 7 deep")
            << head + QByteArray("<table><tr><td>").repeated(7) + "x" << "it nests tables more than 6 deep";
        QTest::newRow("8,000 items in one list")
            << head + "<ul>" + QByteArray("<li>x").repeated(8000) << "it is too complex to lay out";
        QTest::newRow("20,000 table cells")
            << head + "<table>" + QByteArray("<tr><td>x").repeated(20000) << "it is too complex to lay out";
        QTest::newRow("6,000 pictures")
            << head + QByteArray("<img src=a.png>").repeated(6000) << "it is too complex to lay out";
        // 4.5 KB that took Qt's import 1.6 s: every rule is matched against every
        // ancestor of every element.
        QTest::newRow("descendant rules on deep elements")
            << head + "<style>" + QByteArray("i b{color:red}").repeated(200) + "</style>"
                   + QByteArray("<b>").repeated(32) + QByteArray("<i>x</i>").repeated(200)
            << "it is too complex to lay out";
        QTest::newRow("a character reference in a tag's name")
            << head + QByteArray("<&#116;able><tr><td>").repeated(3) << "a tag's name holds a character reference";
        QTest::newRow("larger than 256 KB")
            << head + QByteArray("<p>") + QByteArray("x ").repeated(128 * 1024) << "it is larger than 262144 bytes";
        // Breaking it into lines took Qt 60 s for a megabyte.
        QTest::newRow("a word of 128 K characters")
            << head + QByteArray("<p>") + QByteArray(128 * 1024, 'x') << "it is too complex to lay out";
        QTest::newRow("a pipe") << QByteArray() << "it is not a regular file";
        // Every element gets every declaration of the rules it matches.
        QTest::newRow("a rule of 2,000 declarations over 40,000 paragraphs")
            << head + "<style>p{" + QByteArray("color:red;").repeated(2000) + "}</style>"
                   + QByteArray("<p>x").repeated(40000)
            << "it is too complex to lay out";
        QByteArray sizes = head, families = head;
        for (int i = 0; i < 2000; ++i)
            sizes += "<p style=\"font-size:" + QByteArray::number(10 + i) + "px\">x</p>";
        for (int i = 0; i < 7000; ++i)
            families += "<p style=\"font-family:f" + QByteArray::number(i) + "\">x</p>";
        QTest::newRow("2,000 font sizes") << sizes << "it is too complex to lay out";
        QTest::newRow("7,000 font families") << families << "it is too complex to lay out";
        // Qt breaks no line at a no-break space: one word of 160,000 characters.
        QTest::newRow("80,000 letters joined by no-break spaces")
            << head + "<p>" + QByteArray("x\xc2\xa0").repeated(80000) << "it is too complex to lay out";
        // Qt's layout never returns past a height of about 8.4 million pixels: spacing
        // and sizes are bounded, and a page that would still pass it is refused.
        QTest::newRow("5,000 paragraphs 9,000 px apart")
            << head + QByteArray("<p style=\"margin-top:9000px\">x</p>").repeated(5000)
            << "it is too long to lay out";
        // Qt's table layout never finishes on such lengths; they are bounded.
        QTest::newRow("a table margin of 10^8 px")
            << head + "<table style=\"margin:100000000px\"><tr><td>x</td></tr></table>" << "";
        QTest::newRow("a cell padding of 10^9 px")
            << head + "<table cellpadding=\"1000000000\" cellspacing=\"1000000000\"><tr><td>x</table>" << "";
        QTest::newRow("300 unclosed paragraphs with unclosed bold")
            << head + QByteArray("<p><b>x").repeated(300) << "";
        QTest::newRow("300 unclosed list items in nested lists")
            << head + QByteArray("<ul><li>x").repeated(3) + QByteArray("<li>y").repeated(300) << "";
        QTest::newRow("a table without end tags, 200 rows")
            << head + "<table>" + QByteArray("<tr><td>a<td>b").repeated(200) << "";
        QTest::newRow("tables 6 deep")
            << head + QByteArray("<table border=1><tr><td>").repeated(6) + "x" << "";
        QTest::newRow("1,100 paragraphs 9,000 px apart")
            << head + QByteArray("<p style=\"margin-top:9000px\">x</p>").repeated(1100) << "";
        QTest::newRow("4,000 words at 2,000 px")
            << head + "<p style=\"font-size:2000px\">" + QByteArray("x ").repeated(4000) << "";
        QTest::newRow("800 tables 9,000 px apart")
            << head + QByteArray("<table style=\"margin:9000px\"><tr><td>x</td></tr></table>").repeated(800) << "";
    }
    void markup()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, refusal);
        const bool pipe = html.isEmpty();
        const QString file = page(pipe ? "pipe.htm" : "markup.htm");
        if (!pipe)
            QVERIFY(writeFile(file, html));
        const PipeReleaser releaser(page("pipe.htm"));
        QElapsedTimer clock;
        clock.start();
        QString message;
        try {
            QSignalSpy shown(m_view.get(), &PageView::pageShown);
            m_view->navigate(file);
            QVERIFY(shown.wait());
            // Paint the top, then the end, which lays the whole page out.
            m_view->viewport()->grab();
            m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
            m_view->viewport()->grab();
        } catch (const std::runtime_error &e) {
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(clock.elapsed() < hangMilliseconds, qPrintable(QString::number(clock.elapsed())));
        if (refusal.isEmpty())
            QCOMPARE(message, QString());
        else
            QCOMPARE(message, QStringLiteral("Cannot show the page %1: %2").arg(file, refusal));
    }

private:
    QString page(const QString &name) const { return m_pages.filePath(name); }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    void showPage(const QString &path)
    {
        QSignalSpy shown(m_view.get(), &PageView::pageShown);
        m_view->navigate(path);
        QVERIFY(shown.wait());
    }

    QTemporaryDir m_pages;
    QTemporaryDir m_elsewhere;
    std::unique_ptr<PageView> m_view;
};

QTEST_MAIN(TestHostilePages)
#include "tst_hostile_pages.moc"
