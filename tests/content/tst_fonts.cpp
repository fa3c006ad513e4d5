// The bundled fonts: the Windows names the documents and layouts use resolve to them, every
// glyph of Latin and Arabic text (marks included) comes from them, and their licences travel
// with them. Runs with a font configuration that hides the machine's own fonts.

#include "content/fonts/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

class TestArtFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsNamesResolveToBundledFamilies_data();
    void windowsNamesResolveToBundledFamilies();
    void everyGlyphComesFromTheExpectedBundledFont_data();
    void everyGlyphComesFromTheExpectedBundledFont();
    void latinTextComesFromOneFace_data();
    void latinTextComesFromOneFace();
    void documentFamilies_data();
    void documentFamilies();
    void licencesAreEmbeddedBesideTheFonts();
};

namespace {

const QString arabicWithMarks = QString::fromUtf8("أن يكون بصيراً بما يدعو إليه، إِنَّ الْحَمْدَ لِلَّهِ");
const QString latin = QStringLiteral("Introduction (1999)");

QFont named(const QString &family)
{
    QFont font(family);
    font.setPixelSize(16);
    return font;
}

} // namespace

void TestArtFonts::initTestCase()
{
    risala::registerBundledFonts();
}

void TestArtFonts::windowsNamesResolveToBundledFamilies_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("family");
    QTest::newRow("Traditional Arabic") << "Traditional Arabic" << "Amiri";
    QTest::newRow("Simplified Arabic") << "Simplified Arabic" << "Amiri";
    QTest::newRow("Times New Roman") << "Times New Roman" << "Amiri";
    QTest::newRow("Arabic Transparent") << "Arabic Transparent" << "DejaVu Sans";
    QTest::newRow("Arial") << "Arial" << "DejaVu Sans";
    QTest::newRow("Tahoma") << "Tahoma" << "DejaVu Sans";
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Liberation Sans";
    QTest::newRow("lower case") << "times new roman" << "Amiri";
}

void TestArtFonts::windowsNamesResolveToBundledFamilies()
{
    QFETCH(QString, requested);
    QFETCH(QString, family);
    QCOMPARE(QFontInfo(named(requested)).family().toLower(), family.toLower());
}

void TestArtFonts::everyGlyphComesFromTheExpectedBundledFont_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::newRow("book Arabic") << named("Traditional Arabic") << arabicWithMarks << "Amiri";
    QTest::newRow("book Latin") << named("Times New Roman") << latin << "Amiri";
    QTest::newRow("sans Arabic") << named("Tahoma") << arabicWithMarks << "DejaVu Sans";
    QTest::newRow("sans Latin") << named("Arial") << latin << "DejaVu Sans";
    QTest::newRow("window Arabic") << risala::windowFont() << arabicWithMarks << "Noto Naskh Arabic UI";
    QTest::newRow("window Latin") << risala::windowFont() << latin << "Liberation Sans";
    QTest::newRow("layout font Arabic") << named("MS Sans Serif") << arabicWithMarks << "Noto Naskh Arabic UI";
    QTest::newRow("layout font Latin") << named("MS Sans Serif") << latin << "Liberation Sans";
}

void TestArtFonts::everyGlyphComesFromTheExpectedBundledFont()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(QString, family);
    // Spaces and digits are common to both scripts; judge the letters only.
    QString letters = text;
    letters.remove(QRegularExpression(QStringLiteral("[\\s\\d()،,]")));
    QTextLayout layout(letters, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun &run : runs) {
        QCOMPARE(run.rawFont().familyName().toLower(), family.toLower());
        for (quint32 glyph : run.glyphIndexes())
            QVERIFY2(glyph != 0, "a character has no glyph in the bundled fonts");
    }
}

// Latin text, its digits and punctuation with it, is set in one face: a full stop or a
// digit from another font than the letters around it stands out (another height, a
// raised dot), as in a message box's path or a number typed into the find box.
void TestArtFonts::latinTextComesFromOneFace_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    const QString message = QStringLiteral("Cannot create file /run/user/1000/risala/staging.lock.");
    QTest::newRow("window font, a message") << risala::windowFont() << message << "Liberation Sans";
    QTest::newRow("window font, digits") << risala::windowFont() << QStringLiteral("Chapter 4, page 12 (1999).") << "Liberation Sans";
    QTest::newRow("layout font") << named("MS Sans Serif") << message << "Liberation Sans";
    QTest::newRow("book font") << named("Times New Roman") << message << "Amiri";
}

void TestArtFonts::latinTextComesFromOneFace()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns())
        QCOMPARE(run.rawFont().familyName().toLower(), family.toLower());
}

void TestArtFonts::documentFamilies_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QStringList>("families");
    QTest::newRow("Windows name") << "Times New Roman" << QStringList{"Amiri"};
    QTest::newRow("any letter case") << "SIMPLIFIED ARABIC" << QStringList{"Amiri"};
    QTest::newRow("window font") << "MS Sans Serif" << QStringList{"Liberation Sans", "Noto Naskh Arabic UI", "DejaVu Sans"};
    QTest::newRow("bundled family") << "DejaVu Sans" << QStringList{"DejaVu Sans"};
    QTest::newRow("unknown font") << "Courier New" << QStringList{"Amiri"};
}

void TestArtFonts::documentFamilies()
{
    QFETCH(QString, requested);
    QFETCH(QStringList, families);
    QCOMPARE(risala::documentFamilies(requested), families);
}

void TestArtFonts::licencesAreEmbeddedBesideTheFonts()
{
    for (const char *package : {"FONTS-HOSNY-AMIRI", "FONTS-NOTO-UI-CORE", "FONTS-DEJAVU-CORE", "FONTS-LIBERATION2"}) {
        QFile licence(QString(":/FONTS/%1.COPYRIGHT").arg(package));
        QVERIFY2(licence.open(QIODevice::ReadOnly), package);
        QVERIFY2(licence.readAll().contains("License"), package);
    }
}

QTEST_MAIN(TestArtFonts)
#include "tst_fonts.moc"
