#pragma once
// Sinks that hold calls back: one records them to replay later (a note read in the
// middle of the body and written after it, a table row held until its cells are
// counted), one drops them.
//
// A recording is kept compact, since a document may hold back most of itself: the
// runs' text back to back in one string, each distinct format once, and a small
// record per call, so that it stays within a few times the bytes it was read from.

#include "rtf/rtfsink.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rtf {

// Character formats told apart by their texts' identity (the same shared string), not
// by comparing the texts: the reader hands every run of one font or one link the same
// string, while comparing or hashing long texts on every run would cost time in their
// length. Two formats with equal texts in different strings are merely kept twice.
struct RtfCharFormatIdentity {
    std::size_t operator()(const RtfCharFormat &f) const noexcept;
    bool operator()(const RtfCharFormat &a, const RtfCharFormat &b) const noexcept;
};
struct RtfParaFormatHash {
    std::size_t operator()(const RtfParaFormat &f) const noexcept;
};

class RecordingSink : public RtfSink {
public:
    // A place in the recording, to replay a part of it.
    struct Position {
        std::size_t call = 0;
        qsizetype text = 0;
    };

    Position position() const { return {m_calls.size(), m_text.size()}; }
    bool isEmpty() const { return m_calls.empty(); }
    void replay(RtfSink &sink) const { replay(sink, {}, position()); }
    void replay(RtfSink &sink, Position from, Position to) const;
    void clear();

    void text(const QString &run, const RtfCharFormat &format) override;
    void image(const RtfImage &image, const RtfCharFormat &format) override;
    void paragraphFormat(const RtfParaFormat &format) override;
    void paragraphBreak() override { add(Op::ParagraphBreak); }
    void noteSeparator() override { add(Op::NoteSeparator); }
    void beginTable(bool rightToLeft) override { add(Op::BeginTable, rightToLeft ? 1 : 0); }
    void beginRow() override { add(Op::BeginRow); }
    void beginCell() override { add(Op::BeginCell); }
    void endCell() override { add(Op::EndCell); }
    void endRow() override { add(Op::EndRow); }
    void endTable() override { add(Op::EndTable); }

private:
    enum class Op : std::uint8_t {
        Text, Image, ParagraphFormat, ParagraphBreak, NoteSeparator,
        BeginTable, BeginRow, BeginCell, EndCell, EndRow, EndTable,
    };
    struct Call {
        Op op;
        std::uint32_t format = 0;   // char or paragraph format; the direction of a table
        std::uint32_t size = 0;     // text: the run's length; image: its index
    };

    void add(Op op, std::uint32_t format = 0, std::uint32_t size = 0) { m_calls.push_back({op, format, size}); }
    std::uint32_t charFormatIndex(const RtfCharFormat &format);

    std::vector<Call> m_calls;
    QString m_text;
    std::vector<RtfImage> m_images;

    // Each distinct format once, found by hashing; the list gives them by index.
    std::unordered_map<RtfCharFormat, std::uint32_t, RtfCharFormatIdentity, RtfCharFormatIdentity> m_charIndex;
    std::vector<const RtfCharFormat *> m_charFormats;
    std::unordered_map<RtfParaFormat, std::uint32_t, RtfParaFormatHash> m_paraIndex;
    std::vector<const RtfParaFormat *> m_paraFormats;
    std::uint32_t m_lastChar = UINT32_MAX;   // runs mostly share the format before them
};

class NullSink : public RtfSink {
public:
    void text(const QString &, const RtfCharFormat &) override {}
    void image(const RtfImage &, const RtfCharFormat &) override {}
    void paragraphFormat(const RtfParaFormat &) override {}
    void paragraphBreak() override {}
    void noteSeparator() override {}
    void beginTable(bool) override {}
    void beginRow() override {}
    void beginCell() override {}
    void endCell() override {}
    void endRow() override {}
    void endTable() override {}
};

} // namespace rtf
