// The five windows as laid out, their zones, hover pointer, keys and close paths,
// on the offscreen platform.

#include "pages/html.h"
#include "reader/book.h"
#include "search/search.h"
#include "shell/main.h"
#include "shell/skin/hotzone.h"
#include "shell/skin/picture.h"
#include "shell/splash.h"
#include "shell/windows.h"
#include "tests/lib/modal.h"

#include <QtTest>

using namespace risala;
using risala::test::whileModal;

namespace {

// Any name that is not one of the four tested here yields the page window, not null, so a misspelt
// window name in a data row tests htmlf instead of failing at once.
QWidget *windowNamed(const QString &name)
{
    if (name == "splashf") return splashf;
    if (name == "mainf") return mainf;
    if (name == "bookf") return bookf;
    if (name == "searchf") return searchf;
    return htmlf;
}

} // namespace

// The windows are made once and shared by all tests, so a test finds them as the earlier ones left
// them: already placed, perhaps moved. Only what cleanup() resets may be relied on at the start of
// a test or data row.
class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { risala::createWindows(); }
    void cleanupTestCase() { risala::destroyWindows(); }
    // Runs after each data row too, also when a check has failed and left its function early. The
    // timers are stopped because one left running could fire in the event loop of a later test and
    // change the windows there. Clearing exiting makes a later check of that flag speak for its
    // own test.
    void cleanup()
    {
        for (QWidget *w : {static_cast<QWidget *>(htmlf), static_cast<QWidget *>(searchf),
                           static_cast<QWidget *>(bookf), static_cast<QWidget *>(mainf)})
            w->hide();
        splashf->hide();
        splashf->Timer1->setActive(false);
        splashf->Timer2->setActive(false);
        mainf->Timer1->setActive(false);
        splashf->exiting = false;
    }

    void windowSizes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("laidOut");
        // The reader and the page window grow when shown: the reader from 792 x 600 to 800 x 600,
        // the page from 792 x 566 to 800 x 600. The other three keep their laid-out size, so both
        // columns are the same for them.
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<bool>("onTop");
        // The splash is the only window without the stay-on-top flag, and it is one row and two
        // columns larger than its 550 x 315 picture.
        QTest::newRow("splash") << "splashf" << QSize(552, 316) << QSize(552, 316) << false;
        QTest::newRow("main") << "mainf" << QSize(640, 480) << QSize(640, 480) << true;
        QTest::newRow("reader") << "bookf" << QSize(792, 600) << QSize(800, 600) << true;
        QTest::newRow("search") << "searchf" << QSize(640, 251) << QSize(640, 251) << true;
        QTest::newRow("page") << "htmlf" << QSize(792, 566) << QSize(800, 600) << true;
    }
    void windowSizes()
    {
        QFETCH(QString, window);
        QFETCH(QSize, laidOut);
        QFETCH(QSize, shown);
        QFETCH(bool, onTop);
        QWidget *w = windowNamed(window);
        // The laid-out size can be seen only before the window's first showing: once shown, the
        // reader measures 800 wide and no longer 792. A window that was already placed skips this
        // check and is tested on its flags and shown size alone. The cast is unchecked, so each
        // window listed must be a SkinnedWindow.
        if (!w->isVisible() && !static_cast<SkinnedWindow *>(w)->hasBeenPlaced())
            QCOMPARE(w->size(), laidOut);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(bool(w->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
        if (window == "splashf") {
            w->show();
            // Showing the splash starts this timer, which is not wanted while only the size is
            // measured.
            splashf->Timer1->setActive(false);
        } else {
            w->show();
        }
        QCOMPARE(w->size(), shown);
        w->hide();
    }

    void controls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        // Position and size within the parent widget, as x, y, width, height. Names repeat from
        // window to window (four of them have an Image1), so a row needs the window as well as the
        // name.
        QTest::addColumn<QRect>("rect");
        // Frame and command zones, pictures and controls, as the layouts must place them.
        QTest::newRow("splash Image1") << "splashf" << "Image1" << QRect(0, 0, 550, 315);
        QTest::newRow("main Image1") << "mainf" << "Image1" << QRect(0, 0, 640, 480);
        QTest::newRow("main Label4") << "mainf" << "Label4" << QRect(496, 56, 129, 49);
        QTest::newRow("main Label5") << "mainf" << "Label5" << QRect(496, 136, 129, 49);
        QTest::newRow("main Label6") << "mainf" << "Label6" << QRect(496, 216, 129, 49);
        QTest::newRow("main Label7") << "mainf" << "Label7" << QRect(496, 296, 129, 49);
        QTest::newRow("main Label8") << "mainf" << "Label8" << QRect(496, 376, 129, 49);
        QTest::newRow("main Label9") << "mainf" << "Label9" << QRect(604, 5, 33, 25);
        QTest::newRow("main Label10") << "mainf" << "Label10" << QRect(570, 6, 33, 25);
        QTest::newRow("main Label11") << "mainf" << "Label11" << QRect(553, 456, 73, 25);
        // This zone ends at 456 + 25 = 481, one row beyond the 480 rows of the window, so row 479
        // is the last one the pointer can reach in it.
        QTest::newRow("book Image1") << "bookf" << "Image1" << QRect(0, 0, 800, 600);
        QTest::newRow("book Label1") << "bookf" << "Label1" << QRect(761, 4, 33, 28);
        QTest::newRow("book Label2") << "bookf" << "Label2" << QRect(727, 4, 33, 28);
        QTest::newRow("book Label3") << "bookf" << "Label3" << QRect(710, 565, 65, 28);
        QTest::newRow("book Label4") << "bookf" << "Label4" << QRect(720, 192, 73, 33);
        QTest::newRow("book Label5") << "bookf" << "Label5" << QRect(32, 555, 80, 28);
        QTest::newRow("book ListBox1") << "bookf" << "ListBox1" << QRect(44, 57, 713, 112);
        QTest::newRow("book RichEdit1") << "bookf" << "RichEdit1" << QRect(45, 243, 711, 308);
        QTest::newRow("book Edit1") << "bookf" << "Edit1" << QRect(569, 194, 141, 25);
        QTest::newRow("search Image1") << "searchf" << "Image1" << QRect(0, 0, 640, 250);
        QTest::newRow("search Label1") << "searchf" << "Label1" << QRect(610, 7, 25, 20);
        QTest::newRow("search Label2") << "searchf" << "Label2" << QRect(583, 6, 29, 25);
        QTest::newRow("search Label4") << "searchf" << "Label4" << QRect(360, 24, 65, 33);
        QTest::newRow("search Edit1") << "searchf" << "Edit1" << QRect(220, 30, 127, 21);
        QTest::newRow("search ListBox1") << "searchf" << "ListBox1" << QRect(20, 74, 601, 142);
        QTest::newRow("html Image1") << "htmlf" << "Image1" << QRect(0, 0, 800, 600);
        QTest::newRow("html Label1") << "htmlf" << "Label1" << QRect(761, 4, 33, 29);
        QTest::newRow("html Label2") << "htmlf" << "Label2" << QRect(727, 4, 33, 28);
        QTest::newRow("html Label3") << "htmlf" << "Label3" << QRect(700, 565, 57, 28);
        QTest::newRow("html WebBrowser1") << "htmlf" << "WebBrowser1" << QRect(47, 66, 706, 481);
    }
    void controls()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QWidget *child = windowNamed(window)->findChild<QWidget *>(name);
        QVERIFY2(child, qPrintable(name));
        QCOMPARE(child->geometry(), rect);
        if (auto *zone = qobject_cast<HotZone *>(child)) {
            // Without a focus policy a zone takes the keyboard focus neither by click nor by Tab,
            // so the focus stays with the control that had it.
            QCOMPARE(zone->focusPolicy(), Qt::NoFocus);
            QVERIFY(!zone->accessibleName().isEmpty());
        }
    }

    // Each zone takes the pointer over its whole rectangle; where two overlap, the one
    // listed later is on top.
    void zoneUnderPoint_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("zone");
        // Label1 covers columns 610 to 634 and Label2 columns 583 to 611, so they share 610 and
        // 611, where Label2 wins. Column 612 is the first that belongs to Label1 alone.
        QTest::newRow("search close covered by minimise at 610") << "searchf" << QPoint(610, 7) << "Label2";
        QTest::newRow("search close covered by minimise at 611") << "searchf" << QPoint(611, 26) << "Label2";
        QTest::newRow("search close at 612") << "searchf" << QPoint(612, 7) << "Label1";
        QTest::newRow("search close bottom right") << "searchf" << QPoint(634, 26) << "Label1";
        // Label1 covers rows 7 to 26 (7 + 20 - 1), so row 27 is the first below it, and column 620
        // is already beyond Label2.
        QTest::newRow("search below close") << "searchf" << QPoint(620, 27) << "Image1";
        QTest::newRow("main contents") << "mainf" << QPoint(496, 56) << "Label4";
        // Label4 ends at row 104 and Label5 begins at row 136; row 110 lies in the gap, where only
        // the picture is left.
        QTest::newRow("main between buttons") << "mainf" << QPoint(550, 110) << "Image1";
        // The zone covers columns 553 to 625, so this row and the next test both sides of its
        // right edge.
        QTest::newRow("main exit corner") << "mainf" << QPoint(625, 479) << "Label11";
        QTest::newRow("main right of exit") << "mainf" << QPoint(626, 470) << "Image1";
        QTest::newRow("book back") << "bookf" << QPoint(774, 592) << "Label3";
        QTest::newRow("book print") << "bookf" << QPoint(32, 555) << "Label5";
    }
    void zoneUnderPoint()
    {
        QFETCH(QString, window);
        QFETCH(QPoint, point);
        QFETCH(QString, zone);
        // The rectangles alone cannot settle a point that lies in two zones; childAt() also takes
        // the stacking order into account and gives the topmost child.
        QWidget *child = windowNamed(window)->childAt(point);
        QVERIFY(child);
        QCOMPARE(child->objectName(), zone);
    }

    // The pointer shape is read from the window, not from the zone under the pointer. Each move is
    // followed by a QTRY check, which keeps the event loop turning until the shape has changed or
    // the time is up.
    void hoverPointer()
    {
        searchf->show();
        QVERIFY(QTest::qWaitForWindowExposed(searchf));
        // A point below the list, which ends at row 215, and outside every zone, so that the test
        // starts from the arrow.
        QTest::mouseMove(searchf, QPoint(300, 230));
        QTRY_COMPARE(searchf->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(searchf, QPoint(620, 15));   // close zone
        QTRY_COMPARE(searchf->cursor().shape(), Qt::PointingHandCursor);
        // Column 600 belongs to Label2 alone. Going from zone to zone, the leaving of the first
        // must not undo the hand that the second one calls for.
        QTest::mouseMove(searchf, QPoint(600, 15));   // straight into minimise
        QTRY_COMPARE(searchf->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(searchf, QPoint(560, 40));   // picture only
        QTRY_COMPARE(searchf->cursor().shape(), Qt::ArrowCursor);
        // The zone keeps the default pointer of its own, so the window's shows through.
        QVERIFY(!searchf->Label1->testAttribute(Qt::WA_SetCursor));
    }

    void doubleClickRunsOnce()
    {
        HotZone zone;
        zone.resize(40, 20);
        QSignalSpy clicks(&zone, &HotZone::clicked);
        // What the window system delivers for a double click: press, release, press,
        // double click, release.
        const QPointF at(10, 10);
        // Sends one left-button event straight to the zone, which needs no shown window for it.
        // The second argument is the state of the buttons after the event: left while pressed,
        // none once released. sendEvent() returns when the event has been handled, so the clicks
        // can be counted without waiting.
        auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
            QMouseEvent e(type, at, zone.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(&zone, &e);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        // The sequence holds two releases over the zone but must give a single click, or a double
        // click would run a command twice.
        QCOMPARE(clicks.count(), 1);
        QTest::mousePress(&zone, Qt::LeftButton, {}, QPoint(10, 10));
        // The zone is 40 wide, so column 60 is outside: a press that is dragged off the zone
        // before the release runs nothing.
        QTest::mouseRelease(&zone, Qt::LeftButton, {}, QPoint(60, 10));   // released outside
        QCOMPARE(clicks.count(), 1);
        QTest::mouseClick(&zone, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);
    }

    void escapeClosesNothing_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"mainf", "bookf", "searchf", "htmlf"})
            QTest::newRow(w) << w;
    }
    // A QDialog by default answers Escape with reject(), which for the main menu would start the
    // farewell. Each window is therefore shown, given the key and must still be visible.
    void escapeClosesNothing()
    {
        QFETCH(QString, window);
        QWidget *w = windowNamed(window);
        w->show();
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        w->hide();
    }

    // However the main menu is closed, its close step starts the farewell.
    void everyClosePathRunsFormClose_data()
    {
        // The number selects the case in the switch of the test below. A new row needs its own
        // case there, or nothing would close the menu.
        QTest::addColumn<int>("path");
        QTest::newRow("close()") << 0;
        QTest::newRow("reject()") << 1;
        QTest::newRow("done()") << 2;
        QTest::newRow("window manager") << 3;
        QTest::newRow("close zone") << 4;
        QTest::newRow("exit zone") << 5;
    }
    void everyClosePathRunsFormClose()
    {
        QFETCH(int, path);
        // exec() returns only after the menu has closed, so the closing is done from the second
        // function, while the menu is modal. The splash is checked to be hidden before that, which
        // makes its appearance afterwards the work of the close step.
        whileModal([] { mainf->exec(); }, [path](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(mainf));
            QVERIFY(!splashf->isVisible());
            switch (path) {
            case 0: mainf->close(); break;
            case 1: mainf->reject(); break;
            case 2: mainf->done(0); break;
            // Closes the native window behind the widget, which exists only once the menu has been
            // shown.
            case 3: mainf->windowHandle()->close(); break;
            case 4: QTest::mouseClick(mainf->Label9, Qt::LeftButton); break;
            case 5: QTest::mouseClick(mainf->Label11, Qt::LeftButton); break;
            }
        });
        QVERIFY(!mainf->isVisible());
        QVERIFY(splashf->isVisible());
        QVERIFY(splashf->exiting);
        QVERIFY(splashf->Timer2->isActive());
        // The splash was hidden, so its show step ran and re-armed the 3 s timer too.
        QVERIFY(splashf->Timer1->isActive());
    }

    void menuZonesOpenTheirWindow_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("window");
        // The last three rows expect the same window, so the test tells that a page zone opens the
        // page window, not which page it shows.
        QTest::newRow("contents") << "Label4" << "bookf";
        QTest::newRow("search") << "Label5" << "searchf";
        QTest::newRow("page 1") << "Label6" << "htmlf";
        QTest::newRow("page 2") << "Label7" << "htmlf";
        QTest::newRow("page 3") << "Label8" << "htmlf";
    }
    void menuZonesOpenTheirWindow()
    {
        QFETCH(QString, zone);
        QFETCH(QString, window);
        mainf->show();
        QWidget *opened = nullptr;
        // The click does not return while the window it opened is modal. The second function
        // therefore only notes that window, and the comparison waits until the click is over.
        whileModal([&] { QTest::mouseClick(mainf->findChild<QWidget *>(zone), Qt::LeftButton); },
                   [&](QWidget *modal) { opened = modal; });
        QCOMPARE(opened, windowNamed(window));
        QVERIFY(mainf->isVisible());
        QVERIFY(!splashf->isVisible());
    }

    // The skip path: a click on the splash opens the menu at once, the splash stays
    // under it, and closing the menu shows no change on the splash but the farewell.
    void splashClickSkipsTheWait()
    {
        splashf->show();
        QVERIFY(splashf->Timer1->isActive());
        // The click handler runs the menu modally, so the state during the menu is checked inside
        // and the state after it below.
        whileModal([] { QTest::mouseClick(splashf->Image1, Qt::LeftButton); }, [](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(mainf));
            QVERIFY(splashf->isVisible());
            // The click must stop the splash's timer, which would otherwise still run out under
            // the open menu.
            QVERIFY(!splashf->Timer1->isActive());
            // This is the timer whose step hides the splash, as menuTimerHidesTheSplash() shows;
            // idle here, it leaves the splash in view under the menu.
            QVERIFY(!mainf->Timer1->isActive());
            mainf->Label9Click();
        });
        QVERIFY(splashf->isVisible());
        QVERIFY(splashf->exiting);
        QVERIFY(splashf->Timer2->isActive());
        QVERIFY(!splashf->Timer1->isActive());   // its show step did not run again
    }

    void menuTimerHidesTheSplash()
    {
        splashf->show();
        // The timer's step is called directly, which saves the wait. It opens the menu modally and
        // returns only when Label9Click() has closed it, so all checks are made from inside.
        whileModal([] { splashf->Timer1Timer(); }, [](QWidget *) {
            QVERIFY(mainf->Timer1->isActive());
            QVERIFY(splashf->Timer1->isActive());   // not stopped by the splash's own timer
            // One call must do three things: hide the splash, stop the splash's timer, which is
            // still running, and stop the menu's own.
            mainf->Timer1Timer();
            QVERIFY(!splashf->isVisible());
            QVERIFY(!splashf->Timer1->isActive());
            QVERIFY(!mainf->Timer1->isActive());
            mainf->Label9Click();
        });
    }

    void windowsKeepTheirPlace()
    {
        bookf->show();
        const QPoint first = bookf->pos();
        // The place is compared relative to where the first showing put the window, so it does not
        // matter whether an earlier test had placed it. A window placed anew on each showing would
        // lose the shift of 5 and 5.
        bookf->move(first + QPoint(5, 5));
        bookf->hide();
        bookf->show();
        QCOMPARE(bookf->pos(), first + QPoint(5, 5));
        bookf->hide();
    }
};

// Creates the QApplication before any slot runs, which initTestCase() needs in order to make
// widgets.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
