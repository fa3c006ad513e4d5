// The floors of a search and of a chapter's reading: inflating the book, scanning its
// text, and the RTF reader alone, all from bytes already in memory.

#include "tools/bench/bookdata.h"

#include "richtext/documentsink.h"
#include "rtf/rtfreader.h"
#include "rtf/textsink.h"

#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <string_view>

namespace {

// Sums the inflated sizes over every pass, so the reported rate is bytes of decompressed output
// per second, not of compressed input.
void BM_InflateBook(benchmark::State &state)
{
    const auto &blobs = risala::bench::compressedChapters();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const QByteArray &blob : blobs) {
            const QByteArray chapter = risala::bench::inflateChapter(blob);
            bytes += chapter.size();
            benchmark::DoNotOptimize(chapter.constData());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_InflateBook)->Unit(benchmark::kMicrosecond);

void BM_ScanBook(benchmark::State &state, const char *queryUtf8)
{
    const QString query = QString::fromUtf8(queryUtf8);
    for (int n = 1; n <= risala::bench::kChapters; ++n)
        risala::bench::chapterText(n);   // the texts are in memory before the clock starts
    int hits = 0;
    for (auto _ : state) {
        // Overwritten on each pass, not added up, so the "hits" counter is the count of one whole
        // scan however many passes run.
        hits = risala::bench::scanBook(query);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK_CAPTURE(BM_ScanBook, few, risala::bench::kFewQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScanBook, ch9only, risala::bench::kChapter9Query)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScanBook, letter, risala::bench::kLetterQuery)->Unit(benchmark::kMicrosecond);

// The view owns nothing: it holds only while the array behind chapterBytes(n) lives unchanged.
std::string_view chapterData(int n)
{
    const QByteArray &bytes = risala::bench::chapterBytes(n);
    return {bytes.constData(), std::size_t(bytes.size())};
}

void BM_RtfToDocument(benchmark::State &state)
{
    // Fetched before the loop, so getting the bytes is not timed; range(0) is the chapter number,
    // from 1.
    const std::string_view data = chapterData(int(state.range(0)));
    int characters = 0;
    for (auto _ : state) {
        // Document and sink are new on each pass, so no pass adds to the text of the last;
        // building and destroying them is timed too.
        QTextDocument document;
        rtf::RtfDocumentSink sink(&document);
        rtf::readRtf(data, sink);
        // Qt counts the closing paragraph separator, so even an empty document gives 1.
        characters = document.characterCount();
        benchmark::DoNotOptimize(characters);
    }
    // The rate is in RTF source bytes: 100 passes over 2,000 bytes count as 200,000, however much
    // text comes out.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
    state.counters["chars"] = characters;
}
BENCHMARK(BM_RtfToDocument)->DenseRange(1, risala::bench::kChapters)->Unit(benchmark::kMicrosecond);

// Reads the same bytes as BM_RtfToDocument but builds no QTextDocument, so the gap between the two
// is the cost of the document side.
void BM_RtfToText(benchmark::State &state)
{
    const std::string_view data = chapterData(int(state.range(0)));
    qsizetype length = 0;
    for (auto _ : state) {
        rtf::RtfTextSink sink;
        rtf::readRtf(data, sink);
        length = sink.rawText().size();
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
    state.counters["chars"] = double(length);
}
BENCHMARK(BM_RtfToText)->DenseRange(1, risala::bench::kChapters)->Unit(benchmark::kMicrosecond);

} // namespace
