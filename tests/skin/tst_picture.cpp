// A window picture that cannot be decoded is an error naming it, never a silent black
// window; the program keeps going after it.

#include "skin/jpeg.h"
#include "skin/picture.h"

#include <QResource>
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

    // Rows decoded on their own, after skipping those above, are the picture's rows.
    void rowsAreThePicturesRows_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("whole") << 0 << 600;
        QTest::newRow("one row at the top") << 0 << 1;
        QTest::newRow("band under the find box") << 194 << 219;
        QTest::newRow("odd start, past the end") << 333 << 900;
        QTest::newRow("last row") << 599 << 600;
        QTest::newRow("nothing") << 300 << 300;
    }
    void rowsAreThePicturesRows()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        const QString path = QStringLiteral(":/ART/BOOK.JPG");
        const QByteArray data = QResource(path).uncompressedData();
        const QImage whole = decodeJpeg(data, path);
        QCOMPARE(whole.size(), QSize(800, 600));
        int next = first;
        QList<int> wrongRows;
        decodeJpegRows(data, path, first, last, [&](const QImage &strip, int top, int rows) {
            for (int n = 0; n < rows; ++n) {
                if (top + n != next + n || !std::equal(strip.constScanLine(n), strip.constScanLine(n) + 800 * 4,
                                                       whole.constScanLine(top + n)))
                    wrongRows << top + n;
            }
            next = top + rows;
        });
        QCOMPARE(wrongRows, QList<int>());
        QCOMPARE(next, std::max(first, std::min(last, 600)));
    }

    // What a paint puts on the screen is the picture, whether it paints all of it or
    // only a band under a control.
    void paintShowsThePicture_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::newRow("whole") << QRect(0, 0, 800, 600);
        QTest::newRow("band") << QRect(569, 194, 141, 25);
    }
    void paintShowsThePicture()
    {
        QFETCH(QRect, area);
        Picture picture;
        picture.setPicture(QStringLiteral(":/ART/BOOK.JPG"));
        QImage shown(800, 600, QImage::Format_RGB32);
        shown.fill(Qt::white);
        picture.render(&shown, area.topLeft(), QRegion(area));
        QCOMPARE(shown.copy(area), picture.image().copy(area));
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
