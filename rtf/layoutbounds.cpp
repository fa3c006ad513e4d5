#include "rtf/layoutbounds.h"

#include "rtf/recordingsink.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace rtf {

namespace {

// Twips at 96 pixels per inch.
double pixels(int twips)
{
    return twips / 15.0;
}

// A font size in pixels from half-points.
double fontPixels(int halfPoints)
{
    return std::max(halfPoints, 2) * 2.0 / 3.0;
}

// Taken for every character: a whole em wide, and a line twice the font size high, so
// that the estimate lies above what the bundled fonts lay out.
constexpr double LineToFont = 2.0;
constexpr double DefaultLineHeight = LineToFont * 16;

// A picture the document gives no size is taken at the largest frame it may get.
constexpr double LargestFrame = 31680 / 15.0;

// A cell's padding and border, above and below.
constexpr double RowExtra = 10;

int clamped(int value, int bound)
{
    return std::clamp(value, -bound, bound);
}

} // namespace

[[noreturn]] void LayoutBoundSink::refuse()
{
    throw std::runtime_error("Failed to Load Stream");
}

void LayoutBoundSink::count(qint64 &counter, qint64 bound)
{
    if (++counter > bound)
        refuse();
}

void LayoutBoundSink::add(double pixels)
{
    m_height += pixels;
    if (!(m_height <= MaxEstimatedHeight))
        refuse();
}

const RtfCharFormat &LayoutBoundSink::boundedFormat(const RtfCharFormat &format)
{
    if (m_hasRun && RtfCharFormatIdentity{}(format, m_lastIn))
        return m_lastOut;
    m_lastIn = format;
    // Past the bound the paragraph's runs keep the format they have.
    if (m_hasRun && m_runs >= MaxRunsPerParagraph)
        return m_lastOut;
    m_hasRun = true;
    ++m_runs;
    RtfCharFormat out = format;
    out.halfPoints = std::min(out.halfPoints, MaxHalfPoints);
    if (!out.family.isEmpty() && m_families.count(out.family) == 0) {
        if (m_families.size() < std::size_t(MaxFamilies))
            m_families.insert(out.family);
        else
            out.family.clear();
    }
    if (m_sizes.count(out.halfPoints) == 0) {
        if (m_sizes.size() < std::size_t(MaxSizes)) {
            m_sizes.insert(out.halfPoints);
        } else {
            // The nearest size already in use.
            const auto above = m_sizes.lower_bound(out.halfPoints);
            if (above == m_sizes.end())
                out.halfPoints = *std::prev(above);
            else if (above == m_sizes.begin())
                out.halfPoints = *above;
            else
                out.halfPoints = out.halfPoints - *std::prev(above) <= *above - out.halfPoints ? *std::prev(above) : *above;
        }
    }
    m_lastOut = std::move(out);
    return m_lastOut;
}

double LayoutBoundSink::height(const Paragraph &paragraph, double width)
{
    const double lineHeight = paragraph.lineHeight > 0 ? paragraph.lineHeight : DefaultLineHeight;
    double lines = 1;
    if (paragraph.characters > 0)
        lines = std::clamp(std::ceil(paragraph.textWidth / std::max(width, 1.0)), 1.0, paragraph.characters);
    return paragraph.fixed + lines * lineHeight;
}

double LayoutBoundSink::tableWidth() const
{
    // A table inside a cell is taken as narrow as its text allows.
    return m_tables.size() <= 1 ? NarrowestWidth : NarrowestWidth / 64;
}

// Where a line may break: at every space but the no-break ones, at a zero-width space,
// and beside every ideograph, syllable or kana (their scripts break between letters).
static inline bool breaksLine(QChar c)
{
    const char16_t u = c.unicode();
    // Below U+2000 (Latin, Arabic and the letters of most scripts) the only breaks are
    // the ASCII spaces and controls that count as spaces, NEL and the Ogham space mark:
    // told apart here without a look-up in the character tables, as this runs for every
    // character of every document.
    if (u < 0x2000)
        return u == 0x20 || (u >= 0x09 && u <= 0x0d) || u == 0x85 || u == 0x1680;
    if (u == 0x200b || (u >= 0x2e80 && u <= 0xa4cf) || (u >= 0xac00 && u <= 0xd7af) || (u >= 0xf900 && u <= 0xfaff))
        return true;
    return c.isSpace() && u != 0x00a0 && u != 0x2007 && u != 0x202f;
}

void LayoutBoundSink::endWord()
{
    m_wordWork += m_word * m_word;
    m_word = 0;
    if (!(m_wordWork <= MaxWordWork))
        refuse();
}

void LayoutBoundSink::readWords(const QString &run)
{
    // Counted in locals and checked once the run is read: the bound is on the work the
    // layout will do, which a run already in memory cannot make worse while it is read.
    double word = m_word;
    double work = m_wordWork;
    for (const QChar c : run) {
        if (breaksLine(c)) {
            work += word * word;
            word = 0;
        } else {
            ++word;
        }
    }
    m_word = word;
    m_wordWork = work;
    // A word running to the end of the document is counted as it grows.
    if (!(m_wordWork + m_word * m_word <= MaxWordWork))
        refuse();
}

void LayoutBoundSink::text(const QString &run, const RtfCharFormat &format)
{
    readWords(run);
    const RtfCharFormat &out = boundedFormat(format);
    const double font = fontPixels(out.halfPoints);
    m_paragraph.textWidth += double(run.size()) * font;
    m_paragraph.characters += double(run.size());
    m_paragraph.lineHeight = std::max(m_paragraph.lineHeight, LineToFont * font);
    // A paragraph outside tables is refused as soon as its own lines pass the bound.
    if (m_tables.empty() && !(m_height + height(m_paragraph, NarrowestWidth) <= MaxEstimatedHeight))
        refuse();
    m_inner.text(run, out);
}

void LayoutBoundSink::image(const RtfImage &image, const RtfCharFormat &format)
{
    endWord();
    const RtfCharFormat &out = boundedFormat(format);
    const bool sized = image.widthTwips > 0 && image.heightTwips > 0;
    m_paragraph.textWidth += sized ? std::min(pixels(image.widthTwips), LargestFrame) : LargestFrame;
    m_paragraph.characters += 1;
    m_paragraph.lineHeight = std::max(m_paragraph.lineHeight,
                                      sized ? std::min(pixels(image.heightTwips), LargestFrame) : LargestFrame);
    m_inner.image(image, out);
}

void LayoutBoundSink::paragraphFormat(const RtfParaFormat &format)
{
    RtfParaFormat out = format;
    out.spaceBefore = clamped(out.spaceBefore, MaxSpacingTwips);
    out.spaceAfter = clamped(out.spaceAfter, MaxSpacingTwips);
    out.leftIndent = clamped(out.leftIndent, MaxIndentTwips);
    out.rightIndent = clamped(out.rightIndent, MaxIndentTwips);
    out.firstLineIndent = clamped(out.firstLineIndent, MaxIndentTwips);
    out.lineSpacing = clamped(out.lineSpacing, out.lineMultiple ? MaxLineMultiple : MaxLineSpacingTwips);
    m_paraFormat = out;
    m_formatGiven = true;
    m_inner.paragraphFormat(out);
}

// The paragraph read so far is complete: its height goes to the document, or to the
// cell it is in, which counts once its row is complete.
void LayoutBoundSink::endParagraph()
{
    endWord();
    count(m_paragraphs, MaxParagraphs);
    Paragraph p = m_paragraph;
    if (m_formatGiven) {
        const RtfParaFormat &f = m_paraFormat;
        p.fixed += pixels(std::max(f.spaceBefore, 0)) + pixels(std::max(f.spaceAfter, 0));
        const double line = p.lineHeight > 0 ? p.lineHeight : DefaultLineHeight;
        if (f.lineSpacing != 0 && f.lineMultiple)
            p.lineHeight = line * std::abs(f.lineSpacing) / 240.0;
        else if (f.lineSpacing > 0)
            p.lineHeight = std::max(line, pixels(f.lineSpacing));
        else if (f.lineSpacing < 0)
            p.lineHeight = pixels(-f.lineSpacing);
    }
    // Indents narrow the lines, unscaled by the text size.
    const RtfParaFormat &f = m_paraFormat;
    const double indents = m_formatGiven ? pixels(std::max(f.leftIndent, 0) + std::max(f.rightIndent, 0)
                                                  + std::max(f.firstLineIndent, 0))
                                         : 0;
    m_paragraph = {};
    m_formatGiven = false;
    m_runs = 0;
    m_hasRun = false;
    if (!m_tables.empty() && !m_tables.back().row.empty()) {
        m_tables.back().row.back().paragraphs.push_back(p);
        return;
    }
    add(height(p, std::max(NarrowestWidth - indents / 2.5, NarrowestWidth / 4)));
}

void LayoutBoundSink::paragraphBreak()
{
    endParagraph();
    m_inner.paragraphBreak();
}

void LayoutBoundSink::noteSeparator()
{
    add(12);
    m_inner.noteSeparator();
}

void LayoutBoundSink::beginTable(bool rightToLeft)
{
    count(m_tableCount, MaxTables);
    if (m_paragraph.characters > 0)
        endParagraph();
    m_tables.push_back({});
    m_inner.beginTable(rightToLeft);
}

void LayoutBoundSink::beginRow()
{
    count(m_rows, MaxRows);
    if (!m_tables.empty())
        m_tables.back().row.clear();
    m_inner.beginRow();
}

void LayoutBoundSink::beginCell()
{
    endWord();
    count(m_cells, MaxCells);
    if (!m_tables.empty())
        m_tables.back().row.emplace_back();
    m_paragraph = {};
    m_formatGiven = false;
    m_runs = 0;
    m_hasRun = false;
    m_inner.beginCell();
}

void LayoutBoundSink::endCell()
{
    endParagraph();
    m_inner.endCell();
}

// A row is as high as its highest cell, each cell as wide as the table's share.
void LayoutBoundSink::endRow()
{
    if (!m_tables.empty()) {
        Table &table = m_tables.back();
        const double width = std::max(tableWidth() / double(std::max<std::size_t>(table.row.size(), 1)), 1.0);
        double tallest = 0;
        for (const Cell &cell : table.row) {
            double h = cell.nested;
            for (const Paragraph &p : cell.paragraphs)
                h += height(p, width);
            tallest = std::max(tallest, h);
        }
        table.row.clear();
        table.height += tallest + RowExtra;
        if (!(table.height + m_height <= MaxEstimatedHeight))
            refuse();
    }
    m_inner.endRow();
}

void LayoutBoundSink::endTable()
{
    endWord();
    if (!m_tables.empty()) {
        const double h = m_tables.back().height;
        m_tables.pop_back();
        if (m_tables.empty() || m_tables.back().row.empty())
            add(h);
        else
            m_tables.back().row.back().nested += h;
    }
    m_paragraph = {};
    m_formatGiven = false;
    m_runs = 0;
    m_hasRun = false;
    m_inner.endTable();
}

} // namespace rtf
