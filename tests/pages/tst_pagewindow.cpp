// Opening the three information pages in the page window, end to end: staged from
// the program's own resources, shown, and cleaned up when the window closes.

#include "content/fonts/fonts.h"
#include "content/staging.h"
#include "tests/lib/contentfixtures.h"
#include "tests/lib/laidoutsizes.h"
#include "tests/lib/modal.h"
#include "tests/lib/pagelinks.h"
#include "pages/html.h"
#include "views/textzoom.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>
#include <functional>
#include <stdexcept>

using namespace risala;

namespace {

QString sourcePage(int n)
{
    return QStringLiteral(RISALA_SOURCE_DIR "/content/pages/first%1.htm").arg(n);
}

// The page's first heading as its author wrote it: from the UTF-8 source when there
// is one, else from the shipped page read as windows-1256.
QString expectedHeading(int n)
{
    QString html;
    QFile utf8(QStringLiteral(RISALA_SOURCE_DIR "/content/pages/src/first%1.html").arg(n));
    if (utf8.open(QIODevice::ReadOnly)) {
        html = QString::fromUtf8(utf8.readAll());
    } else {
        QFile shipped(sourcePage(n));
        if (!shipped.open(QIODevice::ReadOnly))
            return {};
        html = QStringDecoder("windows-1256")(shipped.readAll());
    }
    static const QRegularExpression heading(QStringLiteral("<h([1-6])[^>]*>(.*?)</h\\1>"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return heading.match(html).captured(2).remove(tag).simplified();
}

struct WhileOpen {
    bool shown = false;
    bool stagedFileThere = false;
    QString text;
};

// Opens page n and, once its modal showing is up and the page is built, notes what
// the window shows, runs `meanwhile` and closes the window.
WhileOpen openAndClose(int n, const std::function<void()> &meanwhile = {})
{
    WhileOpen seen;
    QSignalSpy built(htmlf->WebBrowser1, &PageView::pageShown);
    test::whileModal([n] { htmlf->openPage(n); }, [&](QWidget *modal) {
        seen.shown = modal == htmlf;
        if (built.isEmpty())
            built.wait();
        seen.text = htmlf->WebBrowser1->toPlainText().simplified();
        seen.stagedFileThere = QFile::exists(risala::stagingFilePath(QStringLiteral("%1.htm").arg(n)));
        if (meanwhile)
            meanwhile();
        htmlf->close();
    });
    return seen;
}

// The program's pages, with page 1 replaced by one that shows the picture "red.png"
// beside it; the lookup of that page first runs the given change, so that it happens
// while the page is staged.
class PictureBlobs : public BlobSource {
public:
    std::function<void()> duringStaging;
    std::optional<QByteArray> find(const QString &type, const QString &name) const override
    {
        if (type != QLatin1String("htm") || name != QLatin1String("first1"))
            return m_real.find(type, name);
        if (duringStaging)
            duringStaging();
        return QByteArray("<html><body><p><img src=\"red.png\" width=\"120\" height=\"120\"></p></body></html>");
    }

private:
    ResourceBlobSource m_real;
};

bool writeRedPicture(const QString &path)
{
    QImage red(120, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    return red.save(path, "PNG");
}

int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 0, 0);
    return count;
}

} // namespace

class TestPageWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A staging directory of this test's own, away from any running copy.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // The program's own fonts: the window font is measured in pixels.
        registerBundledFonts();
        QApplication::setFont(windowFont());
        htmlf = new Thtmlf;
    }
    void cleanupTestCase()
    {
        delete htmlf;
        htmlf = nullptr;
    }

    void eachPageShowsItsOwnHeading_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("page 1, the author's life") << 1;
        QTest::newRow("page 2, the foundation") << 2;
        QTest::newRow("page 3, the author's works") << 3;
    }
    void eachPageShowsItsOwnHeading()
    {
        QFETCH(int, n);
        const QString heading = expectedHeading(n);
        QVERIFY2(!heading.isEmpty(), "the page has no heading");
        const WhileOpen seen = openAndClose(n);
        QVERIFY(seen.shown);
        QVERIFY2(seen.text.contains(heading), qPrintable(seen.text.left(200)));
        QVERIFY(seen.stagedFileThere);
        QVERIFY(!htmlf->isVisible());
        QVERIFY(!QFile::exists(risala::stagingFilePath(QStringLiteral("%1.htm").arg(n))));
    }

    void secondPageAfterFirstShowsSecond()
    {
        openAndClose(1);
        const WhileOpen seen = openAndClose(2);
        QVERIFY(seen.text.contains(expectedHeading(2)));
        QVERIFY(!seen.text.contains(expectedHeading(1)));
    }

    // Each page's own link: page 1 points at a page that is not shipped, page 2 is an
    // e-mail address and page 3 a web site. None of them changes the page on show.
    void eachPageLink_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("page 1, a page not shipped") << 1 << "";
        QTest::newRow("page 2, e-mail") << 2 << "mailto";
        QTest::newRow("page 3, web site") << 3 << "http";
    }
    void eachPageLink()
    {
        QFETCH(int, n);
        QFETCH(QString, scheme);
        pagetest::DesktopHandler desktop;
        QString href, after;
        bool clicked = false;
        const WhileOpen seen = openAndClose(n, [&] {
            PageView &view = *htmlf->WebBrowser1;
            href = pagetest::linkFragment(view).charFormat().anchorHref();
            clicked = pagetest::clickLink(view, href);
            QCoreApplication::sendPostedEvents();
            after = view.toPlainText().simplified();
        });
        QCOMPARE(QUrl(href).scheme(), scheme);
        QVERIFY(clicked);
        QCOMPARE(after, seen.text);
        const QList<QUrl> expected = scheme.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(href)};
        QCOMPARE(desktop.opened, expected);
    }

    // Ctrl+plus enlarges the page's text; the size stays for the next page.
    void textSizeStaysFromPageToPage()
    {
        QList<qreal> normal, grown, nextGrown, nextNormal;
        openAndClose(1, [&] {
            PageView *view = htmlf->WebBrowser1;
            htmlf->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(htmlf));
            normal = test::runSizes(view->document());
            QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
            grown = test::runSizes(view->document());
        });
        openAndClose(2, [&] {
            PageView *view = htmlf->WebBrowser1;
            htmlf->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(htmlf));
            nextGrown = test::runSizes(view->document());
            QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
            nextNormal = test::runSizes(view->document());
        });
        QVERIFY(test::grewBy(grown, normal, 1.5));
        QVERIFY(test::grewBy(nextGrown, nextNormal, 1.5));
        QCOMPARE(htmlf->WebBrowser1->findChild<TextZoom *>()->percent(), 100);
    }

    // A staging failure ends the command before the window is shown.
    void stagingErrorShowsNoWindow()
    {
        QTimer watch;
        bool shown = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            shown = htmlf->isVisible();
            htmlf->close();
        });
        watch.start(0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, htmlf->openPage(4));
        QVERIFY(!shown);
        QVERIFY(!htmlf->isVisible());
    }

    void picturesComeFromTheStagingDirectory_data()
    {
        QTest::addColumn<bool>("swapped");
        QTest::newRow("picture beside the staged page") << false;
        QTest::newRow("folder swapped for a link to another folder with the picture") << true;
    }

    // A page's pictures are read from the staging directory as it was checked when
    // the page was staged, even when a link to another folder takes that directory's
    // name meanwhile: nothing from the other folder is drawn.
    void picturesComeFromTheStagingDirectory()
    {
        QFETCH(bool, swapped);
        const QString staging = stagingDirectory();
        const QString moved = m_runtime.filePath(QStringLiteral("moved"));
        QTemporaryDir other;
        QVERIFY(other.isValid());
        ensureStagingDir();
        QVERIFY(writeRedPicture((swapped ? other.path() : staging) + QStringLiteral("/red.png")));
        PictureBlobs blobs;
        if (swapped) {
            blobs.duringStaging = [&] {
                QVERIFY(QDir().rename(staging, moved));
                QVERIFY(QFile::link(other.path(), staging));
            };
        }
        ContentStore::setInstanceBlobs(&blobs);
        int red = -1;
        openAndClose(1, [&] { red = redPixels(htmlf->WebBrowser1->viewport()->grab().toImage()); });
        ContentStore::setInstanceBlobs(nullptr);
        if (swapped) {
            QVERIFY(QFile::remove(staging));
            QVERIFY(QDir().rename(moved, staging));
        }
        QFile::remove(staging + QStringLiteral("/red.png"));
        if (swapped)
            QCOMPARE(red, 0);
        else
            QVERIFY2(red > 100 * 100, qPrintable(QString::number(red)));
    }

    // The page file is deleted after the window closes only when the staging lock can
    // be had at once: while another copy holds it, the file stays and nothing is said.
    void closingWhileAnotherCopyHoldsTheLockLeavesThePage()
    {
        QProcess holder;
        bool held = false;
        QElapsedTimer closing;
        QString error;
        try {
            openAndClose(2, [&] {
                held = test::startLockHolder(holder, 60);
                closing.start();
            });
        } catch (const std::runtime_error &failure) {
            error = QString::fromUtf8(failure.what());
        }
        const qint64 waited = closing.elapsed();
        holder.kill();
        holder.waitForFinished();
        QVERIFY(held);
        QCOMPARE(error, QString());
        // Waiting would take the lock's whole bound of three seconds.
        QVERIFY2(waited < 2500, qPrintable(QString::number(waited)));
        const QString page = stagingFilePath(QStringLiteral("2.htm"));
        QVERIFY(QFile::exists(page));
        QFile::remove(page);
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_MAIN(TestPageWindow)
#include "tst_pagewindow.moc"
