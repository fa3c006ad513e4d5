// The page view on fixture pages: decoding, direction, navigation, links and pictures.

#include "tests/lib/modal.h"
#include "tests/lib/pagelinks.h"
#include "pages/pageview.h"

#include <QAccessible>
#include <QTextBlock>
#include <QtTest>
#include <memory>
#include <stdexcept>

using namespace risala;

namespace {

const QString lifeHeading = QString::fromUtf8("حياة المؤلف");
const QString otherHeading = QString::fromUtf8("الصفحة الأخرى");

} // namespace

class TestPageView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        // Fresh copies for every test, since some delete them.
        const QString fixtures = QStringLiteral(RISALA_SOURCE_DIR "/tests/pages/fixtures/");
        for (const QString name : {"life.htm", "other.htm"}) {
            QFile::remove(page(name));
            QVERIFY(QFile::copy(fixtures + name, page(name)));
        }
        m_desktop.opened.clear();
        m_view = std::make_unique<PageView>();
        m_view->setLayoutDirection(Qt::RightToLeft);
        m_view->resize(706, 481);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() { m_view.reset(); }

    void showsArabicRightToLeft_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("heading");
        QTest::newRow("http-equiv, dir on html") << "life.htm" << lifeHeading;
        QTest::newRow("meta charset, dir on body, a Latin paragraph") << "other.htm" << otherHeading;
    }
    void showsArabicRightToLeft()
    {
        QFETCH(QString, file);
        QFETCH(QString, heading);
        showPage(file);
        QCOMPARE(headingShown(), heading);
        for (QTextBlock block = m_view->document()->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.textDirection() == Qt::RightToLeft, qPrintable(block.text()));
    }

    // The call returns first and the page follows; the file was read during the call,
    // so deleting it at once does not blank the page.
    void navigateReadsNowAndShowsLater()
    {
        showPage("life.htm");
        QSignalSpy shown(m_view.get(), &PageView::pageShown);
        m_view->navigate(QUrl::fromLocalFile(page("other.htm")).toString());
        QCOMPARE(headingShown(), lifeHeading);
        QVERIFY(QFile::remove(page("other.htm")));
        QVERIFY(shown.wait());
        QCOMPARE(headingShown(), otherHeading);
        QCOMPARE(m_view->pageUrl(), QUrl::fromLocalFile(page("other.htm")));
    }

    void refusedNavigation_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("missing file") << page("gone.htm");
        QTest::newRow("folder") << m_dir.path();
        QTest::newRow("web address") << "http://example.org/page.htm";
        QTest::newRow("no address") << "";
    }
    void refusedNavigation()
    {
        QFETCH(QString, address);
        showPage("life.htm");
        try {
            m_view->navigate(address);
            QFAIL("the navigation was accepted");
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.startsWith("Cannot show the page " + address + ": "), e.what());
        }
        QCoreApplication::sendPostedEvents();
        QCOMPARE(headingShown(), lifeHeading);
        QCOMPARE(m_view->pageUrl(), QUrl::fromLocalFile(page("life.htm")));
        QVERIFY(QFileInfo::exists(m_dir.path()));
    }

    // A link the view cannot follow says so in the error box, once; the page stays.
    void links_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("desktopOpensIt");
        QTest::addColumn<QString>("handedOut");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("error");
        QTest::newRow("e-mail") << "mailto:info@example.org" << true << "mailto:info@example.org" << lifeHeading << "";
        QTest::newRow("web, own target") << "http://example.org/" << true << "http://example.org/" << lifeHeading << "";
        QTest::newRow("secure web") << "https://example.org/works" << true << "https://example.org/works"
                                    << lifeHeading << "";
        QTest::newRow("e-mail, no program for it") << "mailto:info@example.org" << false << "" << lifeHeading
                                                   << "Cannot open mailto:info@example.org.";
        QTest::newRow("web, no browser") << "http://example.org/" << false << "" << lifeHeading
                                         << "Cannot open http://example.org/.";
        QTest::newRow("page not there") << "notshipped.htm" << true << "" << lifeHeading
                                        << "Cannot open notshipped.htm.";
        QTest::newRow("page there") << "other.htm" << true << "" << otherHeading << "";
    }
    void links()
    {
        QFETCH(QString, href);
        QFETCH(bool, desktopOpensIt);
        QFETCH(QString, handedOut);
        QFETCH(QString, heading);
        QFETCH(QString, error);
        // Without a handler of its own the test platform opens nothing.
        if (!desktopOpensIt)
            QDesktopServices::unsetUrlHandler(QUrl(href).scheme());
        showPage("life.htm");
        test::AnsweredBoxes boxes;
        QVERIFY(pagetest::clickLink(*m_view, href));
        QTest::qWait(100);
        QDesktopServices::setUrlHandler(QUrl(href).scheme(), &m_desktop, "open");
        QCOMPARE(headingShown(), heading);
        const QList<QUrl> expected = handedOut.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(handedOut)};
        QCOMPARE(m_desktop.opened, expected);
        QCOMPARE(boxes.texts(), error.isEmpty() ? QStringList() : QStringList{error});
    }

    // Assistive technology finds each link of the page as a link named by its text, and
    // its press follows the link as a click does.
    void linksForAssistiveTechnology()
    {
        showPage("life.htm");
        QList<QAccessibleInterface *> links;
        QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(m_view.get())};
        while (!pending.isEmpty()) {
            QAccessibleInterface *node = pending.takeFirst();
            if (node->role() == QAccessible::Link)
                links << node;
            for (int i = 0; i < node->childCount(); ++i)
                pending << node->child(i);
        }
        QStringList names;
        for (QAccessibleInterface *link : links)
            names << link->text(QAccessible::Name);
        // Each link of the fixture is a paragraph of its own.
        QStringList texts;
        for (QTextBlock block = m_view->document()->begin(); block.isValid(); block = block.next())
            if (!block.begin().atEnd() && block.begin().fragment().charFormat().isAnchor())
                texts << block.text().simplified();
        QCOMPARE(names, texts);
        QCOMPARE(names.size(), 5);

        QAccessibleActionInterface *press = links.first()->actionInterface();
        QVERIFY(press);
        QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        press->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(m_desktop.opened.isEmpty());   // queued, as a zone's press is
        QTRY_COMPARE(m_desktop.opened, QList<QUrl>{QUrl("mailto:info@example.org")});
    }

    // Links the page gives no colour are gold, readable on the black view; a page's
    // own colour for them stays.
    void linkColours_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("no colour of the page's") << "" << QColor(0xe8, 0xc0, 0x6a);
        QTest::newRow("the page's own") << "<style>a { color: #a3471b; }</style>" << QColor(0xa3, 0x47, 0x1b);
    }
    void linkColours()
    {
        QFETCH(QString, style);
        QFETCH(QColor, colour);
        QFile html(page("links.htm"));
        QVERIFY(html.open(QIODevice::WriteOnly | QIODevice::Truncate));
        html.write(QStringLiteral("<html><head>%1</head><body><p><a href=\"other.htm\">x</a></p></body></html>")
                       .arg(style).toUtf8());
        html.close();
        showPage("links.htm");
        const QTextFragment link = pagetest::linkFragment(*m_view);
        QVERIFY(link.isValid());
        QCOMPARE(link.charFormat().foreground().color(), colour);
    }

    // A picture beside the page is drawn; a missing one leaves empty ground, not the
    // broken-file icon.
    void pictures_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("present") << true;
        QTest::newRow("missing") << false;
    }
    void pictures()
    {
        QFETCH(bool, present);
        QFile::remove(page("picture.png"));
        if (present) {
            QImage white(8, 8, QImage::Format_RGB32);
            white.fill(Qt::white);
            QVERIFY(white.save(page("picture.png")));
        }
        QFile html(page("picture.htm"));
        QVERIFY(html.open(QIODevice::WriteOnly | QIODevice::Truncate));
        html.write("<html><body><p><img src=\"picture.png\" width=\"48\" height=\"48\"></p></body></html>");
        html.close();
        showPage("picture.htm");
        const QImage shot = m_view->viewport()->grab().toImage();
        int lit = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                lit += qGray(shot.pixel(x, y)) > 0;
        QCOMPARE(lit > 0, present);
    }

private:
    QString page(const QString &name) const { return m_dir.filePath(name); }

    QString headingShown() const { return m_view->document()->begin().text(); }

    void showPage(const QString &name)
    {
        QSignalSpy shown(m_view.get(), &PageView::pageShown);
        m_view->navigate(page(name));
        QVERIFY(shown.wait());
    }

    QTemporaryDir m_dir;
    pagetest::DesktopHandler m_desktop;
    std::unique_ptr<PageView> m_view;
};

QTEST_MAIN(TestPageView)
#include "tst_pageview.moc"
