// Renders the artwork afresh from its sources and compares the result with the committed
// pictures and record, so that a picture that no longer matches its sources, or a renderer
// that no longer draws what was committed, is caught. Needs python3, rsvg-convert and convert.

#include "tests/lib/artlayout.h"

#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

using namespace artcheck;

class TestArtRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void freshRenderingMatchesCommittedPictures_data();
    void freshRenderingMatchesCommittedPictures();
    void freshRenderingDrawsWhereTheRecordSays();

private:
    QTemporaryDir out;
    QJsonObject committed;
};

namespace {

struct Difference {
    double mean = 0;       // mean absolute difference per channel, 0 to 255
    double strayShare = 0; // share of pixels where some channel differs by more than 48
};

Difference compare(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0, stray = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = std::abs(qRed(p[col]) - qRed(q[col]));
            const int dg = std::abs(qGreen(p[col]) - qGreen(q[col]));
            const int db = std::abs(qBlue(p[col]) - qBlue(q[col]));
            sum += dr + dg + db;
            stray += std::max({dr, dg, db}) > 48;
        }
    }
    const double pixels = double(x.width()) * x.height();
    return {sum / (3 * pixels), stray / pixels};
}

} // namespace

void TestArtRender::initTestCase()
{
    for (const char *tool : {"python3", "rsvg-convert", "convert"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QString("%1 is not installed; the artwork cannot be rendered here").arg(tool)));
    }
    QVERIFY(out.isValid());
    committed = readJson(sourcePath("content/art/geometry.json"));
    QVERIFY(!committed.isEmpty());

    QProcess render;
    render.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    render.start("python3", {sourcePath("tools/art/render-art"), "--out", out.path()});
    QVERIFY(render.waitForFinished(240000));
    QCOMPARE(render.exitStatus(), QProcess::NormalExit);
    QCOMPARE(render.exitCode(), 0);
}

void TestArtRender::freshRenderingMatchesCommittedPictures_data()
{
    QTest::addColumn<QString>("file");
    const QJsonObject pictures = committed["pictures"].toObject();
    for (auto it = pictures.begin(); it != pictures.end(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key();
}

void TestArtRender::freshRenderingMatchesCommittedPictures()
{
    QFETCH(QString, file);
    const QImage fresh(out.filePath(file));
    const QImage kept(sourcePath("content/art/" + file));
    QVERIFY(!fresh.isNull());
    QVERIFY(!kept.isNull());
    QCOMPARE(fresh.size(), kept.size());
    // Another build of librsvg or of the fonts may shade edges a little differently; a moved,
    // recoloured or missing element changes far more than that.
    const Difference d = compare(fresh, kept);
    QVERIFY2(d.mean <= 1.5 && d.strayShare <= 0.002,
             qPrintable(QString("%1 differs from a fresh rendering (mean %2, %3% of pixels stray): "
                                "run tools/art/render-art and commit content/art")
                            .arg(file).arg(d.mean, 0, 'f', 2).arg(d.strayShare * 100, 0, 'f', 2)));
}

void TestArtRender::freshRenderingDrawsWhereTheRecordSays()
{
    const QJsonObject fresh = readJson(out.filePath("geometry.json"));
    QVERIFY(!fresh.isEmpty());
    QCOMPARE(QJsonDocument(fresh["windows"].toObject()).toJson(), QJsonDocument(committed["windows"].toObject()).toJson());
}

QTEST_MAIN(TestArtRender)
#include "tst_art_render.moc"
