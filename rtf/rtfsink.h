#pragma once
// What the RTF reader tells its sinks. The reader decides all structure (where a
// paragraph ends, where a table cell starts, where the notes go); a sink only turns
// the calls into its own representation, so two sinks fed by one reader agree.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace rtf {

// Character format of one text run, resolved from the group state: the font is
// named as the document names it, sizes are in half-points, colours are 0xRRGGBB
// or -1 for the default.
struct RtfCharFormat {
    enum class Script : std::uint8_t { Normal, Super, Sub };

    QString family;             // empty: the sink's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool rightToLeft = false;   // the run is marked right-to-left
    Script script = Script::Normal;
    int color = -1;
    int background = -1;
    QString link;               // link target ("#name" for a place in this document)
    QString anchor;             // name of this place, for links to it

    bool operator==(const RtfCharFormat &) const = default;
};

// A table cell as its row defines it (\cellx and the cell words before it), in twips.
// Sides are the page's: top, left, bottom, right.
struct RtfCellFormat {
    int edge = 0;                       // \cellx: the cell's far edge from the row's start
    int border[4] = {-1, -1, -1, -1};   // border widths; -1: none
    int padding[4] = {-1, -1, -1, -1};  // \clpad; -1: the row's
    enum class Merge : std::uint8_t { None, First, Continued };
    Merge merge = Merge::None;          // \clvmgf starts a cell spanning rows, \clvmrg goes on with it
    bool operator==(const RtfCellFormat &) const = default;
};

// Paragraph format in effect when a paragraph ends. Lengths are in twips.
struct RtfParaFormat {
    enum class Direction : std::uint8_t { Auto, LeftToRight, RightToLeft };
    enum class Align : std::uint8_t { Leading, Left, Right, Center, Justify };

    Direction direction = Direction::Auto;
    Align align = Align::Leading;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;        // \sl: 0 automatic, > 0 at least, < 0 exactly
    bool lineMultiple = false;  // \slmult1: lineSpacing is in 240ths of a line
    int outlineLevel = -1;      // 0 for a first-level heading, -1 for body text
    int tableDepth = 0;         // 0 outside tables, 1 in a table, 2 in a nested one ...
    Direction rowDirection = Direction::Auto;   // of the table row, when it says (\rtlrow)
    int style = 0;              // \s: the paragraph style's number
    bool contextualSpace = false;   // no space before or after next to a paragraph of its style
    QList<int> tabStops;        // \tx, from the text area's leading edge, in the order given
    int defaultTab = 720;       // \deftab: the distance between the default tab stops
    QList<RtfCellFormat> rowCells;      // the cells of the table row, as it defines them
    int rowGap = 0;             // \trgaph: half the space between cells' texts
    int rowLeft = 0;            // \trleft: where the row's first cell starts

    bool operator==(const RtfParaFormat &) const = default;
};

struct RtfImage {
    enum class Kind : std::uint8_t { Png, Jpeg };
    Kind kind = Kind::Png;
    QByteArray data;
    int widthTwips = 0;         // intended size; 0 when the document gives none
    int heightTwips = 0;
};

// The calls arrive in document order. There is always a current paragraph: the
// document starts in one, paragraphBreak() starts the next, beginCell() starts the
// first paragraph of a cell and endTable() leaves the caller in an empty paragraph
// after the table. paragraphFormat() gives the current paragraph its format and comes
// once per paragraph, when its end is known. Tables nest only inside cells, rows only
// inside tables, cells only inside rows; every begin has its end. Every table has at
// least one row, and all its rows have the same number of cells. Cells come in
// reading order; a right-to-left table reads from its right edge.
class RtfSink {
public:
    virtual ~RtfSink() = default;

    virtual void text(const QString &run, const RtfCharFormat &format) = 0;
    virtual void image(const RtfImage &image, const RtfCharFormat &format) = 0;
    virtual void paragraphFormat(const RtfParaFormat &format) = 0;
    virtual void paragraphBreak() = 0;
    virtual void noteSeparator() = 0;   // the current, empty paragraph separates body and notes

    virtual void beginTable(bool rightToLeft) = 0;
    virtual void beginRow() = 0;
    virtual void beginCell() = 0;
    virtual void endCell() = 0;
    virtual void endRow() = 0;
    virtual void endTable() = 0;
};

} // namespace rtf
