// What assistive technology finds in each window: every zone a named button, every
// control a name.

#include "pages/html.h"
#include "reader/book.h"
#include "search/search.h"
#include "app/main.h"
#include "skin/hotzone.h"
#include "app/splash.h"
#include "app/windows.h"

#include <QAccessible>
#include <QtTest>

using namespace risala;

// Walks the accessible children of each window and checks them against the widgets that exist. The
// windows are created once for all rows and are never shown.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { risala::createWindows(); }
    void cleanupTestCase() { risala::destroyWindows(); }

    void tree_data()
    {
        QTest::addColumn<QWidget *>("window");
        QTest::addColumn<QStringList>("controls");
        // The window pointers are globals filled by createWindows(), so these rows are valid only
        // because initTestCase() runs before any data function. An empty control list means that
        // only the zones are checked.
        QTest::newRow("main") << static_cast<QWidget *>(mainf) << QStringList();
        QTest::newRow("reader") << static_cast<QWidget *>(bookf) << QStringList{"ListBox1", "RichEdit1", "Edit1"};
        QTest::newRow("search") << static_cast<QWidget *>(searchf) << QStringList{"Edit1", "ListBox1"};
        QTest::newRow("page") << static_cast<QWidget *>(htmlf) << QStringList{"WebBrowser1"};
    }
    void tree()
    {
        QFETCH(QWidget *, window);
        QFETCH(QStringList, controls);
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
        QVERIFY(root);
        int zones = 0;
        QStringList named;
        // Looks at direct accessible children only, without descending further.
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
        // findChildren() searches at every depth, so a zone missing from the accessible tree, or
        // nested deeper than its first level, makes the counts differ.
        QCOMPARE(zones, int(window->findChildren<HotZone *>().size()));
        QVERIFY(zones > 0);
        // Children come in tree order and the expected names in row order; sorting both leaves
        // only a missing or repeated control to fail.
        named.sort();
        controls.sort();
        QCOMPARE(named, controls);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
