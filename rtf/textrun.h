#pragma once
// Small rules about the characters of a text run.

#include <QString>

namespace rtf {

// A character that cleanText() keeps without looking further: everything from the space
// up to the soft hyphen, and from just after it up to the paragraph separator, which
// covers Latin and Arabic text. Two range tests on unsigned differences, which a
// compiler can run on many characters at once.
constexpr bool isPlainText(char16_t c)
{
    return (char16_t(c - 0x20) < 0x00AD - 0x20) | (char16_t(c - 0x00AE) < 0x2029 - 0x00AE);
}

// The run without the characters a document's text must not hold: C0 controls other
// than tab, the paragraph separator, the frame and object characters a document uses
// for its own structure, soft hyphens and unpaired surrogates.
QString cleanText(const QString &run);
// Where cleanText() would first take a character out: run.size() when it keeps all.
qsizetype firstToTakeOut(QStringView run);

// True when the run holds a Hebrew or Arabic letter, which takes a font's
// right-to-left (associated) properties.
bool hasRightToLeftLetters(const QString &run);

// Replaces the symbol font characters of a list label (U+F021 … U+F0FF) by a bullet.
void showSymbolsAsBullets(QString &label);

} // namespace rtf
