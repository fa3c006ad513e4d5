#pragma once
// What a view may be asked to lay out, held while the document is read. Qt's text
// layout stops returning once a document grows past about 8.4 million pixels in
// height, and it takes time in the square of the format changes of one paragraph, of
// the fonts and of the sizes a document brings to the font system. This sink stands
// between the reader and a view's own sink and
//   - keeps formatting within what documents use: font sizes, paragraph spacing,
//     line spacing and indents are bounded; past MaxRunsPerParagraph format changes
//     in one paragraph, the runs that follow keep the format of the run before (this
//     keeps bold/italic, direction and size alternations linear); past MaxFamilies
//     distinct font names a new name falls back to the default font, and past
//     MaxSizes distinct sizes a new size takes the nearest one already used;
//   - estimates the height the document takes, at the narrowest width and the
//     largest scale any view lays it out at (the reader's view at its largest text
//     size; the printer, where 600 dpi makes everything 6.25 times taller, is within
//     the margin), and counts paragraphs, tables, rows and cells;
// and refuses the document ("Failed to Load Stream", thrown while it is being read,
// before anything is laid out) once the estimate or a count passes its bound.
// It never changes the text or its positions: both views read through it and refuse
// alike.

#include "rtf/rtfsink.h"

#include <set>
#include <vector>

namespace rtf {

class LayoutBoundSink : public RtfSink {
public:
    // Formatting kept within what documents use.
    static constexpr int MaxHalfPoints = 288;          // 144 pt
    static constexpr int MaxSpacingTwips = 2880;       // 2 inches before or after a paragraph
    static constexpr int MaxLineSpacingTwips = 2880;   // an exact or least line height
    static constexpr int MaxLineMultiple = 720;        // three lines, in 240ths
    static constexpr int MaxIndentTwips = 4320;        // 3 inches
    static constexpr int MaxRunsPerParagraph = 256;
    static constexpr int MaxFamilies = 64;
    static constexpr int MaxSizes = 64;

    // What a document may hold. The height is in pixels at 96 per inch at the width
    // below, and leaves room for the estimate's error and for the printer's scale.
    static constexpr double MaxEstimatedHeight = 1'000'000;
    static constexpr double NarrowestWidth = 280;      // 711 pixels at 250 %
    static constexpr qint64 MaxParagraphs = 60'000;
    static constexpr qint64 MaxTables = 4'000;
    static constexpr qint64 MaxRows = 40'000;
    static constexpr qint64 MaxCells = 120'000;
    // Breaking a paragraph into lines takes time in the square of the length of each
    // of its words (runs of letters without a space to break at): about 1 s for 6e9.
    static constexpr double MaxWordWork = 2e9;

    explicit LayoutBoundSink(RtfSink &inner) : m_inner(inner) {}

    void text(const QString &run, const RtfCharFormat &format) override;
    void image(const RtfImage &image, const RtfCharFormat &format) override;
    void paragraphFormat(const RtfParaFormat &format) override;
    void paragraphBreak() override;
    void noteSeparator() override;
    void beginTable(bool rightToLeft) override;
    void beginRow() override;
    void beginCell() override;
    void endCell() override;
    void endRow() override;
    void endTable() override;

    double estimatedHeight() const { return m_height; }

private:
    // A paragraph as the estimate sees it: how wide its text is laid end to end, its
    // tallest line and what it takes besides its lines.
    struct Paragraph {
        double textWidth = 0;
        double characters = 0;
        double lineHeight = 0;
        double fixed = 0;
    };
    struct Cell {
        std::vector<Paragraph> paragraphs;
        double nested = 0;   // tables inside it
    };
    struct Table {
        std::vector<Cell> row;
        double height = 0;
    };

    const RtfCharFormat &boundedFormat(const RtfCharFormat &format);
    static double height(const Paragraph &paragraph, double width);
    void endParagraph();
    void add(double pixels);
    double tableWidth() const;
    void count(qint64 &counter, qint64 bound);
    void readWords(const QString &run);
    void endWord();
    [[noreturn]] static void refuse();

    RtfSink &m_inner;
    // The paragraph being read.
    Paragraph m_paragraph;
    RtfParaFormat m_paraFormat;
    bool m_formatGiven = false;
    int m_runs = 0;
    bool m_hasRun = false;
    RtfCharFormat m_lastIn;    // the last run's format as read
    RtfCharFormat m_lastOut;   // and as passed on
    std::set<QString> m_families;
    std::set<int> m_sizes;
    std::vector<Table> m_tables;
    double m_height = 0;
    qint64 m_paragraphs = 0;
    qint64 m_tableCount = 0;
    qint64 m_rows = 0;
    qint64 m_cells = 0;
    double m_word = 0;   // letters of the word being read
    double m_wordWork = 0;
};

} // namespace rtf
