// What assistive technology finds in each window: every zone a named button that it can
// press, every control a name.

#include "pages/html.h"
#include "reader/book.h"
#include "search/search.h"
#include "shell/main.h"
#include "shell/skin/hotzone.h"
#include "shell/splash.h"
#include "shell/windows.h"
#include "tests/lib/modal.h"

#include <QAccessible>
#include <QtTest>

#include <stdexcept>

using namespace risala;

namespace {

QWidget *windowNamed(const QString &name)
{
    if (name == QLatin1String("main"))
        return mainf;
    if (name == QLatin1String("reader"))
        return bookf;
    if (name == QLatin1String("search"))
        return searchf;
    if (name == QLatin1String("page"))
        return htmlf;
    return nullptr;
}

const QStringList kWindows{"main", "reader", "search", "page"};

QAccessibleActionInterface *actionsOf(HotZone *zone)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(zone);
    return accessible ? accessible->actionInterface() : nullptr;
}

// The zone with its window's handlers cut off, so that a press shows only in the spy.
HotZone *isolatedZone(const QString &window, const QString &zoneName)
{
    auto *zone = windowNamed(window)->findChild<HotZone *>(zoneName);
    if (zone)
        QObject::disconnect(zone, &ClickArea::clicked, nullptr, nullptr);
    return zone;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Fresh windows for every test: the press tests cut a zone's handlers off.
    void init() { risala::createWindows(); }
    void cleanup() { risala::destroyWindows(); }

    void tree_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("main") << "main" << QStringList();
        QTest::newRow("reader") << "reader" << QStringList{"ListBox1", "RichEdit1", "Edit1"};
        QTest::newRow("search") << "search" << QStringList{"Edit1", "ListBox1"};
        QTest::newRow("page") << "page" << QStringList{"WebBrowser1"};
    }
    void tree()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, controls);
        QWidget *widget = windowNamed(window);
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(root);
        int zones = 0;
        QStringList named;
        for (int i = 0; i < root->childCount(); ++i) {
            QAccessibleInterface *child = root->child(i);
            QObject *object = child->object();
            if (qobject_cast<HotZone *>(object)) {
                ++zones;
                QCOMPARE(child->role(), QAccessible::Button);
                QVERIFY2(!child->text(QAccessible::Name).isEmpty(), qPrintable(object->objectName()));
            } else if (object && controls.contains(object->objectName())) {
                QVERIFY2(!child->text(QAccessible::Name).isEmpty(), qPrintable(object->objectName()));
                named << object->objectName();
            }
        }
        QCOMPARE(zones, int(widget->findChildren<HotZone *>().size()));
        QVERIFY(zones > 0);
        named.sort();
        controls.sort();
        QCOMPARE(named, controls);
    }

    // Every zone of every window offers the press, and a press runs the zone's click
    // once the event loop turns, never inside the accessibility call itself.
    void press_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("zone");
        // The windows of the listing are not those of the test (init() makes those).
        risala::createWindows();
        for (const QString &window : kWindows) {
            for (const HotZone *zone : windowNamed(window)->findChildren<HotZone *>())
                QTest::newRow(qPrintable(window + '/' + zone->objectName())) << window << zone->objectName();
        }
        risala::destroyWindows();
    }
    void press()
    {
        QFETCH(QString, window);
        QFETCH(QString, zone);
        HotZone *hotZone = isolatedZone(window, zone);
        QVERIFY(hotZone);
        QAccessibleActionInterface *actions = actionsOf(hotZone);
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

        windowNamed(window)->show();
        QSignalSpy clicks(hotZone, &ClickArea::clicked);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.count(), 0);
        QTRY_COMPARE(clicks.count(), 1);
        QTest::qWait(20);
        QCOMPARE(clicks.count(), 1);
    }

    // A press runs nothing where a pointer click could not reach the zone.
    void pressWhereNoClickReaches_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("behindModal");
        QTest::newRow("hidden window") << false << false;
        QTest::newRow("behind a modal window") << true << true;
    }
    void pressWhereNoClickReaches()
    {
        QFETCH(bool, shown);
        QFETCH(bool, behindModal);
        HotZone *zone = isolatedZone("main", "Label4");
        if (shown)
            mainf->show();
        QDialog modal;
        if (behindModal) {
            modal.setModal(true);
            modal.show();
            QCOMPARE(QApplication::activeModalWidget(), &modal);
        }
        QSignalSpy clicks(zone, &ClickArea::clicked);
        actionsOf(zone)->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(50);
        QCOMPARE(clicks.count(), 0);

        // The same zone in the window on top is pressed at once.
        if (behindModal) {
            modal.hide();
            actionsOf(zone)->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(clicks.count(), 1);
        }
    }

    // A command that fails when pressed is shown in the error box, as after a click, and
    // the program goes on.
    void pressFailureIsShown()
    {
        HotZone *zone = isolatedZone("main", "Label4");
        connect(zone, &ClickArea::clicked, this, [] { throw std::runtime_error("no such chapter"); });
        mainf->show();
        test::AnsweredBoxes boxes;
        actionsOf(zone)->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(boxes.text(), QStringLiteral("no such chapter."));
        QVERIFY(mainf->isVisible());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
