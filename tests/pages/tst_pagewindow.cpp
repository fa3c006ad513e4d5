// Opening the three information pages in the page window, end to end: staged from
// the program's own resources, shown, and cleaned up when the window closes.

#include "content/store.h"
#include "pages/html.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>
#include <stdexcept>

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
// the window shows and closes it.
WhileOpen openAndClose(int n)
{
    WhileOpen seen;
    QSignalSpy built(htmlf->WebBrowser1, &PageView::pageShown);
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        seen.shown = QApplication::activeModalWidget() == htmlf;
        if (built.isEmpty())
            built.wait();
        seen.text = htmlf->WebBrowser1->toPlainText().simplified();
        seen.stagedFileThere = QFile::exists(risala::stagingFilePath(QStringLiteral("%1.htm").arg(n)));
        htmlf->close();
    });
    closer.start(0);
    htmlf->openPage(n);
    return seen;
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
        if (!pagesInTree())
            QSKIP("the information pages are not in the source tree yet");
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
        if (!pagesInTree())
            QSKIP("the information pages are not in the source tree yet");
        openAndClose(1);
        const WhileOpen seen = openAndClose(2);
        QVERIFY(seen.text.contains(expectedHeading(2)));
        QVERIFY(!seen.text.contains(expectedHeading(1)));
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

private:
    static bool pagesInTree() { return QFile::exists(sourcePage(1)); }

    QTemporaryDir m_runtime;
};

QTEST_MAIN(TestPageWindow)
#include "tst_pagewindow.moc"
