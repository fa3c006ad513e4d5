#pragma once
// Small rules about the characters of a text run.

#include <QString>

namespace rtf {

// The run without the characters a document's text must not hold: C0 controls other
// than tab, the paragraph separator, the frame and object characters a document uses
// for its own structure, soft hyphens and unpaired surrogates.
QString cleanText(const QString &run);

// True when the run holds a Hebrew or Arabic letter, which takes a font's
// right-to-left (associated) properties.
bool hasRightToLeftLetters(const QString &run);

// Replaces the symbol font characters of a list label (U+F021 … U+F0FF) by a bullet.
void showSymbolsAsBullets(QString &label);

} // namespace rtf
