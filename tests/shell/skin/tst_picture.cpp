// A window picture that cannot be decoded is an error naming it, never a silent black
// window; the program keeps going after it.

#include "shell/skin/jpeg.h"
#include "shell/skin/picture.h"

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

    // A part decoded on its own, after skipping the rows above it and cropping to its
    // columns, holds the picture's pixels, at the place it says.
    void partIsThePicturesPart_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::newRow("whole") << QRect(0, 0, 800, 600);
        QTest::newRow("one row at the top") << QRect(0, 0, 800, 1);
        QTest::newRow("band under the find box") << QRect(569, 194, 141, 25);
        QTest::newRow("the view's scroll bar") << QRect(46, 244, 14, 306);
        QTest::newRow("odd start, past the edges") << QRect(333, 333, 900, 900);
        QTest::newRow("last pixel") << QRect(799, 599, 1, 1);
        QTest::newRow("nothing") << QRect(300, 300, 0, 0);
    }
    void partIsThePicturesPart()
    {
        QFETCH(QRect, area);
        const QString path = QStringLiteral(":/ART/BOOK.JPG");
        const QByteArray data = QResource(path).uncompressedData();
        const QImage whole = decodeJpeg(data, path);
        QCOMPARE(whole.size(), QSize(800, 600));
        const QRect wanted = area & whole.rect();
        QRegion covered;
        int nextRow = wanted.top();
        QList<QPoint> wrong;
        decodeJpegArea(data, path, area, [&](const QImage &strip, QPoint at, int rows) {
            if (at.y() != nextRow)
                wrong << at;
            nextRow = at.y() + rows;
            const QRect part(at, QSize(strip.width(), rows));
            if (strip.copy(0, 0, part.width(), rows) != whole.copy(part))
                wrong << at;
            covered += part;
        });
        QCOMPARE(wrong, QList<QPoint>());
        QCOMPARE(QRegion(wanted).subtracted(covered), QRegion());
        if (!wanted.isEmpty())
            QCOMPARE(nextRow, wanted.bottom() + 1);
    }

    // What a paint puts on the screen is the picture, whether it paints all of it or
    // only a band under a control.
    void paintShowsThePicture_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::newRow("whole") << QRect(0, 0, 800, 600);
        QTest::newRow("band") << QRect(569, 194, 141, 25);
        QTest::newRow("narrow strip") << QRect(46, 244, 14, 306);
    }
    void paintShowsThePicture()
    {
        QFETCH(QRect, area);
        Picture picture;
        picture.setPicture(QStringLiteral(":/ART/BOOK.JPG"));
        // Twice: a small part is painted the second time from what the first kept.
        for (int time = 0; time < 2; ++time) {
            QImage shown(800, 600, QImage::Format_RGB32);
            shown.fill(Qt::white);
            picture.render(&shown, area.topLeft(), QRegion(area));
            QCOMPARE(shown.copy(area), picture.image().copy(area));
        }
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
