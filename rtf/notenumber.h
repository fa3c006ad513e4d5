#pragma once
// How footnotes and endnotes are numbered.

#include <QString>

namespace rtf {

enum class NoteNumbering { Arabic, AlphaLower, AlphaUpper, RomanLower, RomanUpper, Chicago };

// Letters and Chicago marks repeat once more for each round (z, aa, ... ; §, **, ...)
// up to this many times; later notes are numbered, so that a mark stays short
// whatever the number of notes.
inline constexpr int MaxMarkRepeats = 4;

// The mark of note number n (from 1) in the given style: 3, c, C, iii, III, or the
// Chicago marks * † ‡ § repeated for each round.
QString noteNumber(int n, NoteNumbering style);

} // namespace rtf
