// A window picture that cannot be decoded is an error naming it, never a silent black
// window; the program keeps going after it.

#include "skin/picture.h"

#include <QtTest>
#include <stdexcept>

using namespace risala;

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void shippedPictureHasItsNaturalSize()
    {
        Picture picture;
        picture.setPicture(QStringLiteral(":/ART/SPLASH.JPG"));
        QCOMPARE(picture.size(), QSize(550, 315));
        QCOMPARE(picture.image().size(), QSize(550, 315));
    }

    void badPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("headerReadable");
        QTest::newRow("missing") << ":/TEST/NONE.JPG" << false;
        QTest::newRow("not a jpeg") << ":/TEST/FOREIGN.JPG" << false;
        QTest::newRow("cut short") << ":/TEST/TRUNCATED.JPG" << true;
    }
    void badPictures()
    {
        QFETCH(QString, path);
        QFETCH(bool, headerReadable);
        Picture picture;
        try {
            picture.setPicture(path);
            QVERIFY2(headerReadable, "setting an unreadable picture did not fail");
            picture.image();
            QFAIL("decoding a damaged picture did not fail");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(path), e.what());
        }
        if (headerReadable) {
            // Reported once: later paints show the black ground instead of failing again.
            QVERIFY(picture.image().isNull());
            QCOMPARE(picture.size(), QSize(550, 315));
        }
    }
};

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
