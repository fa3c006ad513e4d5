// The committed pictures: they decode at their windows' sizes, every hot zone lies over the
// button drawn for it, every control sits in a black field, and they are up to date with the
// artwork's sources.

#include "tests/lib/artlayout.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QtTest>

using namespace artcheck;

class TestArtPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesDecodeAtTheirSizes_data();
    void picturesDecodeAtTheirSizes();
    void zonesLieOverTheirButtons_data();
    void zonesLieOverTheirButtons();
    void controlsSitInBlackFields_data();
    void controlsSitInBlackFields();
    void picturesAreRenderedFromTheCurrentSources();

private:
    void addWindowRows();
    QJsonObject manifest;
};

namespace {

const char staleHint[] = "the pictures are out of date: run tools/art/render-art and commit content/art";

double meanLuma(const QImage &image, const QRect &r)
{
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++n)
            sum += qGray(image.pixel(x, y));
    return n ? sum / n : 255;
}

bool contains(const QRectF &outer, const QRectF &inner)
{
    return outer.adjusted(-0.01, -0.01, 0.01, 0.01).contains(inner);
}

} // namespace

void TestArtPictures::initTestCase()
{
    manifest = readJson(sourcePath("content/art/geometry.json"));
    QVERIFY2(!manifest.isEmpty(), "content/art/geometry.json is missing or unreadable");
}

void TestArtPictures::picturesDecodeAtTheirSizes_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    const struct { const char *key; QSize size; } pictures[] = {
        {"SPLASH", {550, 315}}, {"MAIN", {640, 480}}, {"BOOK", {800, 600}}, {"SEARCH", {640, 250}}, {"HTML", {800, 600}},
    };
    for (const auto &p : pictures) {
        QTest::newRow(p.key) << QString(":/ART/%1.JPG").arg(p.key) << p.size;
        QTest::newRow(QByteArray(p.key) + "@2X") << QString(":/ART/%1@2X.JPG").arg(p.key) << p.size * 2;
    }
    QTest::newRow("ICON") << ":/ART/ICON.PNG" << QSize(48, 48);
}

void TestArtPictures::picturesDecodeAtTheirSizes()
{
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    const QImage image(resource);
    QVERIFY2(!image.isNull(), qPrintable(resource + " does not decode"));
    QCOMPARE(image.size(), size);
}

void TestArtPictures::addWindowRows()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("ui");
    QTest::newRow("splash") << "splash" << "shell/splash.ui";
    QTest::newRow("main") << "main" << "shell/main.ui";
    QTest::newRow("book") << "book" << "reader/book.ui";
    QTest::newRow("search") << "search" << "search/search.ui";
    QTest::newRow("html") << "html" << "pages/html.ui";
}

void TestArtPictures::zonesLieOverTheirButtons_data() { addWindowRows(); }

void TestArtPictures::zonesLieOverTheirButtons()
{
    QFETCH(QString, window);
    QFETCH(QString, ui);
    const UiLayout layout = readUi(ui);
    QVERIFY2(layout.picture.isValid(), qPrintable("cannot read " + ui));
    const QJsonObject drawn = manifest["windows"][window].toObject();
    QCOMPARE(drawn["ui"].toString(), ui);
    const QString pictureFile = drawn["picture"].toString();
    const QImage picture(sourcePath("content/art/" + pictureFile));
    QCOMPARE(picture.size(), layout.picture);

    const QJsonObject zones = drawn["zones"].toObject();
    QCOMPARE(QStringList(zones.keys()), QStringList(layout.zones.keys()));
    const QRectF bounds(QPointF(0, 0), QSizeF(layout.picture));
    for (auto it = layout.zones.begin(); it != layout.zones.end(); ++it) {
        const QString where = window + "." + it.key();
        const QJsonObject zone = zones[it.key()].toObject();
        QVERIFY2(rectFrom(zone["rect"]) == it->rect, qPrintable(where + " has moved: " + staleHint));
        QVERIFY2(zone["caption"].toString() == it->caption, qPrintable(where + " has a new caption: " + staleHint));
        // The drawn button lies under the zone, under its middle, and fills a fair part of it (a round
        // button in a wide zone fills a little under half of it).
        const QRectF button = rectFrom(zone["drawn"]);
        const QRectF reach = it->rect & bounds;
        QVERIFY2(contains(reach, button), qPrintable(where + " is drawn outside its zone"));
        QVERIFY2(button.contains(reach.center()), qPrintable(where + " is not drawn under the zone's middle"));
        QVERIFY2(button.width() * button.height() >= 0.4 * reach.width() * reach.height(),
                 qPrintable(where + " is drawn much smaller than its zone"));
        // And the picture shows a dark button there, not the bare cream ground.
        QVERIFY2(meanLuma(picture, button.toRect()) < 160, qPrintable(where + ": no button in the picture under the zone"));
    }
}

void TestArtPictures::controlsSitInBlackFields_data() { addWindowRows(); }

void TestArtPictures::controlsSitInBlackFields()
{
    QFETCH(QString, window);
    QFETCH(QString, ui);
    const UiLayout layout = readUi(ui);
    const QJsonObject drawn = manifest["windows"][window].toObject();
    const QJsonObject controls = drawn["controls"].toObject();
    const QJsonObject undrawn = drawn["undrawn"].toObject();
    const QImage picture(sourcePath("content/art/" + drawn["picture"].toString()));
    QVERIFY(!picture.isNull());
    QStringList accounted = controls.keys() + undrawn.keys();
    accounted.sort();
    QCOMPARE(accounted, QStringList(layout.controls.keys()));
    for (auto it = layout.controls.begin(); it != layout.controls.end(); ++it) {
        if (undrawn.contains(it.key()))
            continue;
        const QString where = window + "." + it.key();
        const QJsonObject control = controls[it.key()].toObject();
        QVERIFY2(rectFrom(control["rect"]) == *it, qPrintable(where + " has moved: " + staleHint));
        const QRectF field = rectFrom(control["panel"]);
        QVERIFY2(contains(field, *it), qPrintable(where + " reaches past its black field"));
        QVERIFY2(contains(it->adjusted(-6, -6, 6, 6), field), qPrintable(where + "'s black field is far larger than the control"));
        // The rim of the field around the control is black in the picture on all four sides.
        const QRect rim = field.toAlignedRect();
        const QRect sides[] = {
            {rim.left() + 1, rim.top() + 4, 1, rim.height() - 8}, {rim.right() - 1, rim.top() + 4, 1, rim.height() - 8},
            {rim.left() + 4, rim.top() + 1, rim.width() - 8, 1}, {rim.left() + 4, rim.bottom() - 1, rim.width() - 8, 1},
        };
        for (const QRect &side : sides)
            QVERIFY2(meanLuma(picture, side) < 24, qPrintable(where + ": the picture has no black field around the control"));
        QVERIFY2(meanLuma(picture, it->toRect()) < 24, qPrintable(where + ": the picture is not black under the control"));
    }
}

void TestArtPictures::picturesAreRenderedFromTheCurrentSources()
{
    QVERIFY2(manifest["sources"].toString() == artSourcesHash(), staleHint);
    const QJsonObject pictures = manifest["pictures"].toObject();
    QCOMPARE(pictures.size(), 11);
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        QFile file(sourcePath("content/art/" + it.key()));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(it.key() + " is missing"));
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        QVERIFY2(digest == it.value().toObject()["sha256"].toString(), qPrintable(it.key() + " is not the picture the renderer wrote: " + staleHint));
    }
}

QTEST_MAIN(TestArtPictures)
#include "tst_art_pictures.moc"
