// The program's font system offers its own fonts alone, not those installed on the
// machine, and gives them back when its own cannot be registered (a message still needs
// a font). Its own main: the machine's fonts are hidden before the application exists.

#include "content/fonts/fonts.h"
#include "platform/platform.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

namespace {

// The families Qt's font list holds, leaving out the generic names it always lists.
QStringList families()
{
    QStringList named = QFontDatabase::families();
    named.removeIf([](const QString &family) {
        return family == u"Serif" || family == u"Sans Serif" || family == u"Monospace";
    });
    named.sort();
    return named;
}

} // namespace

class TestInstalledFonts : public QObject {
    Q_OBJECT
private slots:
    void onlyTheProgramsOwnFontsExist()
    {
        QCOMPARE(families(), QStringList());
        risala::registerBundledFonts();
        QCOMPARE(families(), QStringList({"Amiri", "DejaVu Sans", "Liberation Sans", "Noto Naskh Arabic UI"}));
        // A family the machine has, asked for by name, is drawn in one of them.
        QVERIFY(families().contains(QFontInfo(QFont(QStringLiteral("DejaVu Serif"))).family()));
    }

    // After the program tried to register its own fonts (here: did).
    void installedFontsComeBack()
    {
        risala::platform::showInstalledFonts();
        QVERIFY2(families().size() > 3, "no installed font came back");
    }
};

int main(int argc, char **argv)
{
    risala::platform::hideInstalledFonts();
    QApplication app(argc, argv);
    TestInstalledFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_installed_fonts.moc"
