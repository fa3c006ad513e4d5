#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace risala {

// Registers the fonts compiled into the program (Amiri for the book, Noto Naskh Arabic UI and
// Liberation Sans for the windows, DejaVu Sans for sans-serif document text) and maps the Windows font names the
// documents and layouts ask for onto them, so that nothing drawn depends on the fonts the user
// has installed. Call once after the QApplication exists, before any window is created; later
// calls do nothing. Throws std::runtime_error when a bundled font cannot be registered.
void registerBundledFonts();

// The windows' own text (lists, edits): the stand-in for "MS Sans Serif" at 8 points, 11 pixels
// high, so that Arabic with its marks stays within the 13-pixel list rows. Latin text, its digits
// and punctuation with it, comes from a Latin face without Arabic, put first: Qt picks a face
// for letters by their script, but for characters common to both scripts (digits, full stops,
// slashes) the first face that has them, and the Arabic face has those but no Latin letters.
QFont windowFont();

// The bundled families, in fallback order, that draw text a document sets in `family`:
// the substitutes of a known Windows font, the family itself when it is bundled, the book face
// otherwise. Only meaningful after registerBundledFonts().
QStringList documentFamilies(const QString &family);

} // namespace risala
