// Which display platform the program asks Qt for, from the session it finds.

#include "platform/platform.h"

#include <QtTest>

class TestDisplay : public QObject {
    Q_OBJECT
private slots:
    void choice_data()
    {
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("x11");
        QTest::addColumn<QByteArray>("requested");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("Wayland with XWayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray() << QByteArray("xcb");
        QTest::newRow("Wayland without XWayland") << QByteArray("wayland-0") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray();
        QTest::newRow("user's own choice kept") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << QByteArray("wayland");
    }
    void choice()
    {
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, x11);
        QFETCH(QByteArray, requested);
        QFETCH(QByteArray, chosen);
        auto set = [](const char *name, const QByteArray &value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("WAYLAND_DISPLAY", wayland);
        set("DISPLAY", x11);
        set("QT_QPA_PLATFORM", requested);
        risala::platform::chooseDisplayPlatform();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), chosen);
    }
};

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
