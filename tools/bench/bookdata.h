#pragma once
// The book as the benchmarks use it: the nine chapters inflated into memory, their
// raw text, the queries, and the plain scan that is the floor of a search.

#include <QByteArray>
#include <QString>

#include <array>

namespace risala::bench {

constexpr int kChapters = 9;
constexpr int kTableSize = 1000;   // the search window's hit table

// The queries, chosen from the chapters' text (content/chapters/src):
// "صادقة" ("truthful") occurs eight times, in chapters 1, 2, 3, 7, 8 and 9;
// "استفسار" ("enquiry") only in chapter 9, eleven times;
// the letter alef fills the hit table within chapter 3.
inline constexpr const char *kFewQuery = "صادقة";
inline constexpr const char *kChapter9Query = "استفسار";
inline constexpr const char *kLetterQuery = "ا";

// The compressed blobs of the chapters as the program image holds them.
const std::array<QByteArray, kChapters> &compressedChapters();
// Chapter n (1..9) inflated, computed once.
const QByteArray &chapterBytes(int n);
// Chapter n's raw text as the views hold it, computed once.
const QString &chapterText(int n);

// Inflates one compressed chapter in 4096-byte pieces, as the store stages it.
QByteArray inflateChapter(const QByteArray &compressed);

// Counts the occurrences of query in the chapters' texts the way the search walk
// records them (in order, without overlaps), stopping when the hit table is full.
int scanBook(const QString &query);

} // namespace risala::bench
