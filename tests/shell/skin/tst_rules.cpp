// The text and placement rules of the shell that need no window.

#include "shell/skin/jpeg.h"
#include "shell/skin/messages.h"
#include "shell/skin/skinnedwindow.h"

#include <QtTest>
#include <stdexcept>

using namespace risala;

class TestRules : public QObject {
    Q_OBJECT
private slots:
    void applicationTitle_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "risala" << "risala";
        QTest::newRow("capital with extension") << "Risala.exe" << "Risala";
        QTest::newRow("all capitals") << "RISALA.EXE" << "Risala";
        QTest::newRow("two dots") << "risala.bin.old" << "risala";
        QTest::newRow("leading dot") << ".risala" << "";
    }
    void applicationTitle()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(risala::applicationTitleFor(file), title);
    }

    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "error" << "error.";
        QTest::newRow("full stop") << "x." << "x.";
        QTest::newRow("space") << "x " << "x ";
        QTest::newRow("comma is below the full stop") << "x," << "x,";
        QTest::newRow("slash is above it") << "a/b/" << "a/b/.";
        QTest::newRow("Arabic letter") << QString::fromUtf8("خطأ") << QString::fromUtf8("خطأ.");
        QTest::newRow("empty") << "" << "";
    }
    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(risala::errorBoxText(message), shown);
    }

    void centring_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("even") << QSize(1280, 1024) << QSize(640, 480) << QPoint(320, 272);
        QTest::newRow("odd halves truncate") << QSize(1025, 769) << QSize(552, 316) << QPoint(236, 226);
        QTest::newRow("larger than the screen") << QSize(640, 480) << QSize(800, 600) << QPoint(0, 0);
        QTest::newRow("one pixel too large") << QSize(799, 601) << QSize(800, 600) << QPoint(0, 0);
    }
    void centring()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(QPoint, position);
        QCOMPARE(SkinnedWindow::centredPosition(screen, window), position);
    }

    void brokenPictureNamesItself()
    {
        QByteArray data("\xff\xd8\xff\xe0 not really a jpeg", 22);
        try {
            risala::decodeJpeg(data, QStringLiteral(":/ART/BROKEN.JPG"));
            QFAIL("decoding did not fail");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(":/ART/BROKEN.JPG"), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
