#include "content/fonts/fonts.h"

#include <QFontDatabase>
#include <QResource>

#include <array>
#include <stdexcept>
#include <vector>

namespace risala {
namespace {

// The bundled faces: the book's serif (Latin and Arabic), the windows' compact Arabic, a
// sans serif with both Latin and Arabic, and the windows' Latin, which has no Arabic.
enum Face { Book, Window, Sans, WindowLatin, FaceCount };

struct BundledFont {
    const char *resource;
    Face face;
};

constexpr BundledFont bundledFonts[] = {
    {":/FONTS/AMIRI-REGULAR.TTF", Book},
    {":/FONTS/AMIRI-BOLD.TTF", Book},
    {":/FONTS/AMIRI-SLANTED.TTF", Book},
    {":/FONTS/AMIRI-BOLDSLANTED.TTF", Book},
    {":/FONTS/NOTONASKHARABICUI-REGULAR.TTF", Window},
    {":/FONTS/NOTONASKHARABICUI-BOLD.TTF", Window},
    {":/FONTS/DEJAVUSANS.TTF", Sans},
    {":/FONTS/DEJAVUSANS-BOLD.TTF", Sans},
    {":/FONTS/LIBERATIONSANS-REGULAR.TTF", WindowLatin},
    {":/FONTS/LIBERATIONSANS-BOLD.TTF", WindowLatin},
};

// The Windows fonts that the chapters, the pages and the layouts name, and the bundled faces
// that draw them, in fallback order. Latin-named fonts go to a face with both scripts, since
// the book sets its Latin words in Times New Roman and its Arabic in the Arabic-named fonts.
struct Substitution {
    const char *windowsName;
    std::vector<Face> faces;
};

const std::vector<Substitution> &substitutions()
{
    static const std::vector<Substitution> table = {
        {"Traditional Arabic", {Book}},
        {"Simplified Arabic", {Book}},
        {"Times New Roman", {Book}},
        {"Arabic Transparent", {Sans}},
        {"Arial", {Sans}},
        {"Tahoma", {Sans}},
        {"MS Sans Serif", {WindowLatin, Window, Sans}},
    };
    return table;
}

// Family names as the font database registered them.
std::array<QString, FaceCount> &families()
{
    static std::array<QString, FaceCount> names;
    return names;
}

QStringList familiesOf(const std::vector<Face> &faces)
{
    QStringList list;
    for (Face face : faces)
        list << families()[face];
    return list;
}

constexpr int windowFontPixels = 11; // "MS Sans Serif" 8 pt at 96 pixels per inch

} // namespace

void registerBundledFonts()
{
    static bool registered = false;
    if (registered)
        return;
    for (const BundledFont &font : bundledFonts) {
        // The fonts are stored uncompressed, so Qt hands their bytes over in place.
        const QResource resource(QString::fromLatin1(font.resource));
        const int id = QFontDatabase::addApplicationFontFromData(resource.uncompressedData());
        const QStringList names = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || names.isEmpty())
            throw std::runtime_error(std::string("cannot register the bundled font ") + font.resource);
        families()[font.face] = names.first();
    }
    for (const Substitution &s : substitutions())
        QFont::insertSubstitutions(QString::fromLatin1(s.windowsName), familiesOf(s.faces));
    registered = true;
}

QFont windowFont()
{
    QFont font;
    font.setFamilies(familiesOf({WindowLatin, Window, Sans}));
    font.setPixelSize(windowFontPixels);
    return font;
}

QStringList documentFamilies(const QString &family)
{
    for (const Substitution &s : substitutions()) {
        if (family.compare(QLatin1String(s.windowsName), Qt::CaseInsensitive) == 0)
            return familiesOf(s.faces);
    }
    for (const QString &bundled : families()) {
        if (family.compare(bundled, Qt::CaseInsensitive) == 0)
            return {bundled};
    }
    return familiesOf({Book});
}

} // namespace risala
