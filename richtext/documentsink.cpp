#include "richtext/documentsink.h"

#include "richtext/documentlengths.h"
#include "richtext/picturedata.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace rtf {

namespace {

// What a document's pictures may take together, decoded: the bound below, and no more
// than a base and 8 times the bytes the pictures themselves weigh, so that a document
// of many small pictures that each decode to megabytes takes memory in its size.
qint64 documentImageBudget(qint64 pictureBytes)
{
    return std::min<qint64>(RtfDocumentSink::MaxDocumentImageBytes, (qint64(16) << 20) + 8 * pictureBytes);
}

// An empty frame whose picture gives its size is at most this wide and high, the
// largest size a document can give a picture (22 inches).
constexpr int MaxFramePixels = 31680 / 15;

Qt::Alignment alignment(RtfParaFormat::Align align)
{
    switch (align) {
    case RtfParaFormat::Align::Left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case RtfParaFormat::Align::Right: return Qt::AlignRight | Qt::AlignAbsolute;
    case RtfParaFormat::Align::Center: return Qt::AlignHCenter;
    case RtfParaFormat::Align::Justify: return Qt::AlignJustify;
    case RtfParaFormat::Align::Leading: break;
    }
    return Qt::AlignLeading;
}

} // namespace

RtfDocumentSink::RtfDocumentSink(QTextDocument *document)
    : m_document(document), m_cursor(document), m_edit(document)
{
    // Inside one edit a cursor does not lay out each paragraph it writes to.
    m_edit.beginEditBlock();
    m_cursor.movePosition(QTextCursor::End);
}

RtfDocumentSink::~RtfDocumentSink()
{
    m_edit.endEditBlock();
}

void RtfDocumentSink::commit()
{
    m_edit.endEditBlock();
    m_edit.beginEditBlock();
}

namespace {

// Character formats by their texts' identity (see RtfCharFormatIdentity): a run costs
// no comparing of long texts.
bool sameFormat(const RtfCharFormat &a, const RtfCharFormat &b)
{
    return RtfCharFormatIdentity{}(a, b);
}

bool sameFormat(const RtfParaFormat &a, const RtfParaFormat &b)
{
    return a == b;
}

} // namespace

template <class From, class To>
const To *RtfDocumentSink::FormatCache<From, To>::find(const From &from) const
{
    for (const auto &entry : entries)
        if (sameFormat(entry.first, from))
            return &entry.second;
    return nullptr;
}

template <class From, class To>
const To &RtfDocumentSink::FormatCache<From, To>::add(const From &from, To to)
{
    if (entries.size() < Size) {
        entries.emplace_back(from, std::move(to));
        return entries.back().second;
    }
    auto &slot = entries[next++ % Size];   // full: the oldest entry gives way
    slot = {from, std::move(to)};
    return slot.second;
}

const QTextCharFormat &RtfDocumentSink::charFormat(const RtfCharFormat &format)
{
    if (const QTextCharFormat *made = m_charFormats.find(format))
        return *made;
    QTextCharFormat f;
    if (!format.family.isEmpty())
        f.setFontFamilies(QStringList{format.family});
    f.setFontPointSize(format.halfPoints / 2.0);
    f.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(format.italic);
    f.setFontUnderline(format.underline);
    f.setFontStrikeOut(format.strike);
    if (format.color >= 0)
        f.setForeground(QColor::fromRgb(QRgb(format.color)));
    if (format.background >= 0)
        f.setBackground(QColor::fromRgb(QRgb(format.background)));
    if (format.script == RtfCharFormat::Script::Super)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (format.script == RtfCharFormat::Script::Sub)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (!format.link.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(format.link);
    }
    if (!format.anchor.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorNames({format.anchor});
    }
    return m_charFormats.add(format, f);
}

const QTextBlockFormat &RtfDocumentSink::blockFormat(const RtfParaFormat &format)
{
    if (const QTextBlockFormat *made = m_blockFormats.find(format))
        return *made;
    QTextBlockFormat f;
    switch (format.direction) {
    case RtfParaFormat::Direction::RightToLeft: f.setLayoutDirection(Qt::RightToLeft); break;
    case RtfParaFormat::Direction::LeftToRight: f.setLayoutDirection(Qt::LeftToRight); break;
    case RtfParaFormat::Direction::Auto: break;
    }
    f.setAlignment(alignment(format.align));
    // A hanging first line reaches at most to the edge of the text.
    const bool leftToRight = format.direction == RtfParaFormat::Direction::LeftToRight;
    const int leading = leftToRight ? format.leftIndent : format.rightIndent;
    const int firstLine = std::max(format.firstLineIndent, std::min(-leading, 0));
    setIndents(f, format.leftIndent, format.rightIndent, firstLine);
    setTabStops(f, format, leading + firstLine, leftToRight);
    f.setTopMargin(pixelsFromTwips(format.spaceBefore));
    f.setBottomMargin(pixelsFromTwips(format.spaceAfter));
    if (format.lineSpacing != 0 && format.lineMultiple)
        f.setLineHeight(qAbs(format.lineSpacing) * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (format.lineSpacing > 0)
        f.setLineHeight(pixelsFromTwips(format.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (format.lineSpacing < 0)
        f.setLineHeight(pixelsFromTwips(-format.lineSpacing), QTextBlockFormat::FixedHeight);
    if (format.outlineLevel >= 0)
        f.setHeadingLevel(format.outlineLevel + 1);
    return m_blockFormats.add(format, f);
}

// Qt measures tab stops from the start of each line, in the line's direction, and
// scales them with the layout's resolution; the document measures them from the text's
// leading edge. The stops are given for the first line, where tabs stand (a list label
// and the text after it): the hanging indent first, then the paragraph's own stops,
// then the default ones, as far as a page reaches.
void RtfDocumentSink::setTabStops(QTextBlockFormat &f, const RtfParaFormat &format, int lineStart,
                                  bool leftToRight)
{
    if (m_defaultTab != format.defaultTab) {
        m_defaultTab = format.defaultTab;
        QTextOption option = m_document->defaultTextOption();
        option.setTabStopDistance(pixelsFromTwips(std::max(m_defaultTab, 1)));
        m_document->setDefaultTextOption(option);
    }
    const int every = std::max(format.defaultTab, 1);
    QList<int> stops = format.tabStops;
    if (format.firstLineIndent < 0)
        stops.append(lineStart - format.firstLineIndent);
    if (stops.isEmpty() && lineStart % every == 0)
        return;   // Qt's own default stops fall where the document's do
    std::sort(stops.begin(), stops.end());
    constexpr int pageWidth = 31680;   // 22 inches, the widest page
    const int lastGiven = stops.isEmpty() ? lineStart : std::max(stops.last(), lineStart);
    // As many as a line has room for, and no more than a word processor offers.
    constexpr qsizetype mostStops = 64;
    for (int stop = (std::max(lastGiven, 0) / every + 1) * every; stop <= pageWidth && stops.size() < mostStops;
         stop += every)
        stops.append(stop);
    // Qt turns a right tab in a right-to-left line into one its text starts from.
    const auto kind = leftToRight ? QTextOption::LeftTab : QTextOption::RightTab;
    QList<QTextOption::Tab> tabs;
    for (int stop : stops)
        if (stop > lineStart && (tabs.isEmpty() || pixelsFromTwips(stop - lineStart) > tabs.last().position))
            tabs.append(QTextOption::Tab(pixelsFromTwips(stop - lineStart), kind));
    f.setTabPositions(tabs);
}

void RtfDocumentSink::text(const QString &run, const RtfCharFormat &format)
{
    if (m_held)
        return m_held->calls.text(run, format);
    m_cursor.insertText(run, charFormat(format));
}

void RtfDocumentSink::image(const RtfImage &image, const RtfCharFormat &format)
{
    if (m_held)
        return m_held->calls.image(image, format);
    // The header tells the picture's size before anything is decoded; only what drawing
    // needs reaches the decoder.
    QByteArray data = drawablePictureBytes(image.data);
    m_pictureBytes += image.data.size();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, image.kind == RtfImage::Kind::Png ? "PNG" : "JPEG");
    const QSize size = reader.size();
    const qint64 area = size.isValid() ? qint64(size.width()) * size.height() : -1;   // fits: both below 2^31
    const qint64 bytes = area <= MaxImageBytes ? area * decodingBytesPerPixel(data) : MaxImageBytes + 1;
    QImage picture;
    if (area >= 0 && bytes <= MaxImageBytes && m_imageBytes + bytes <= documentImageBudget(m_pictureBytes)) {
        picture = reader.read();
        m_imageBytes += std::max<qint64>(picture.sizeInBytes(), bytes);
    }

    QTextImageFormat f;
    f.merge(charFormat(format));
    if (!picture.isNull()) {
        const QString name = QStringLiteral("rtf-image:%1").arg(++m_images);
        m_document->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        f.setName(name);
    } else {
        // An empty frame: one transparent pixel, drawn at the frame's size, which every
        // such frame shares. Without a picture of its own, Qt would look for a file by
        // the frame's name.
        const QString name = QStringLiteral("rtf-image:empty");
        if (!m_emptyFrameAdded) {
            QImage empty(1, 1, QImage::Format_ARGB32);
            empty.fill(Qt::transparent);
            m_document->addResource(QTextDocument::ImageResource, QUrl(name), empty);
            m_emptyFrameAdded = true;
        }
        f.setName(name);
    }
    const QSize pixels = size.isValid() ? size.boundedTo(QSize(MaxFramePixels, MaxFramePixels)) : QSize(0, 0);
    if (image.widthTwips > 0 && image.heightTwips > 0) {
        f.setWidth(pixelsFromTwips(image.widthTwips));
        f.setHeight(pixelsFromTwips(image.heightTwips));
    } else if (!picture.isNull()) {
        f.setWidth(picture.width());
        f.setHeight(picture.height());
    } else if (!pixels.isEmpty()) {
        f.setWidth(pixels.width());
        f.setHeight(pixels.height());
    }
    m_cursor.insertImage(f);
}

void RtfDocumentSink::paragraphFormat(const RtfParaFormat &format)
{
    if (m_held) {
        if (m_held->depth == 0 && format.tableDepth == 1 && m_held->rows > 0
            && m_held->rows > int(m_held->rowFormats.size()))
            m_held->rowFormats.resize(m_held->rows, RtfParaFormat{});
        if (m_held->depth == 0 && format.tableDepth == 1 && m_held->rows > 0
            && m_held->rowFormats[m_held->rows - 1].rowCells.isEmpty())
            m_held->rowFormats[m_held->rows - 1] = format;
        return m_held->calls.paragraphFormat(format);
    }
    // Paragraphs of one style that ask for it have no space between them.
    const bool sameStyle = m_previous.has_value() && m_previous->format.style == format.style
        && m_previous->format.tableDepth == format.tableDepth;
    if (sameStyle && m_previous->format.contextualSpace && m_previous->format.spaceAfter != 0) {
        QTextBlockFormat before = m_previous->block.blockFormat();
        before.setBottomMargin(0);
        QTextCursor(m_previous->block).setBlockFormat(before);
    }
    if (sameStyle && format.contextualSpace && format.spaceBefore != 0) {
        QTextBlockFormat f = blockFormat(format);
        f.setTopMargin(0);
        m_cursor.setBlockFormat(f);
    } else {
        m_cursor.setBlockFormat(blockFormat(format));
    }
    m_previous = Previous{m_cursor.block(), format};
}

// The new paragraph's format comes with its end; nothing is carried over.
void RtfDocumentSink::paragraphBreak()
{
    if (m_held)
        return m_held->calls.paragraphBreak();
    m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

void RtfDocumentSink::noteSeparator()
{
    if (m_held)
        return m_held->calls.noteSeparator();
    m_previous.reset();
    QTextBlockFormat f;
    f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                  QTextLength(QTextLength::PercentageLength, 100));
    f.setTopMargin(12);
    m_cursor.setBlockFormat(f);
}

// Qt rebuilds a table's whole grid of cells after every change to its rows or columns,
// so a table grown row by row costs time in the square of its rows. Instead a table is
// held back whole, with everything in it, until its end: then it is inserted with all
// its rows and columns at once and filled, the tables nested in it held and inserted
// alike as the filling reaches them.
void RtfDocumentSink::beginTable(bool rightToLeft)
{
    if (m_held) {
        ++m_held->depth;
        m_held->calls.beginTable(rightToLeft);
        return;
    }
    m_held = std::make_unique<HeldTable>();
    m_held->rightToLeft = rightToLeft;
}

void RtfDocumentSink::beginRow()
{
    if (m_held) {
        if (m_held->depth == 0) {
            ++m_held->rows;
            m_held->cells = 0;
        }
        m_held->calls.beginRow();
        return;
    }
    OpenTable &t = m_tables.back();
    ++t.row;
    t.cell = -1;
}

// QTextTable lays columns out left to right only, so a right-to-left table puts its
// first cell in the last column.
void RtfDocumentSink::beginCell()
{
    if (m_held) {
        if (m_held->depth == 0)
            m_held->columns = std::max(m_held->columns, ++m_held->cells);
        m_held->calls.beginCell();
        return;
    }
    m_previous.reset();
    OpenTable &t = m_tables.back();
    const int columns = t.table->columns();
    if (t.row >= t.table->rows() || ++t.cell >= columns)
        return;   // not in the table's grid; what follows lands in the cell before
    const int column = t.rightToLeft ? columns - 1 - t.cell : t.cell;
    m_cursor = t.table->cellAt(t.row, column).firstCursorPosition();
    if (t.row < int(t.rows.size()))
        defineCell(t, column);
}

// A cell's borders and padding as its row defines them: the padding the cell gives, else
// the row's gap on either side.
void RtfDocumentSink::defineCell(const OpenTable &t, int column)
{
    const RtfParaFormat &row = t.rows[t.row];
    const RtfCellFormat &cell = row.rowCells[t.cell];
    QTextTableCell target = t.table->cellAt(t.row, column);
    QTextTableCellFormat f = target.format().toTableCellFormat();
    const auto padding = [&](int side, int otherwise) {
        return pixelsFromTwips(cell.padding[side] >= 0 ? cell.padding[side] : otherwise);
    };
    f.setTopPadding(padding(0, 0));
    f.setLeftPadding(padding(1, row.rowGap));
    f.setBottomPadding(padding(2, 0));
    f.setRightPadding(padding(3, row.rowGap));
    // A cell merged with the ones below it (\clvmgf, \clvmrg) is drawn as one cell: no
    // border between its parts. Its parts stay cells of their own rows, each with its own
    // text, so that the document's text, cell by cell, stays as the text sink counts it.
    using Merge = RtfCellFormat::Merge;
    const auto merge = [&](int r) { return t.rows[r].rowCells[t.cell].merge; };
    const bool joinsAbove = cell.merge == Merge::Continued && t.row > 0 && merge(t.row - 1) != Merge::None;
    const bool joinsBelow = cell.merge != Merge::None && t.row + 1 < int(t.rows.size())
        && merge(t.row + 1) == Merge::Continued;
    const QBrush ink(Qt::black);
    const auto border = [&](int side) { return cell.border[side] >= 0 ? pixelsFromTwips(cell.border[side]) : 0.0; };
    f.setTopBorder(joinsAbove ? 0.0 : border(0));
    f.setLeftBorder(border(1));
    f.setBottomBorder(joinsBelow ? 0.0 : border(2));
    f.setRightBorder(border(3));
    f.setBorderBrush(ink);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    target.setFormat(f);
}

void RtfDocumentSink::endCell()
{
    if (m_held)
        m_held->calls.endCell();
}

void RtfDocumentSink::endRow()
{
    if (m_held)
        m_held->calls.endRow();
}

void RtfDocumentSink::endTable()
{
    if (m_held && m_held->depth > 0) {
        --m_held->depth;
        m_held->calls.endTable();
        return;
    }
    if (m_held) {
        const std::unique_ptr<HeldTable> held = std::move(m_held);
        const int columns = std::max(held->columns, 1);
        held->rowFormats.resize(std::max(held->rows, 1));
        QTextTableFormat f;
        f.setBorderCollapse(true);
        f.setCellSpacing(0);
        if (held->rightToLeft) {
            f.setLayoutDirection(Qt::RightToLeft);
            f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        }
        // Columns as wide as the rows define them, when they agree; each cell then draws
        // the borders and keeps the padding its row gives it.
        const QList<RtfCellFormat> &cells = held->rowFormats.front().rowCells;
        const bool defined = cells.size() == columns
            && std::all_of(held->rowFormats.begin(), held->rowFormats.end(), [&](const RtfParaFormat &row) {
                   return row.rowCells.size() == columns
                       && std::equal(cells.begin(), cells.end(), row.rowCells.begin(),
                                     [](const RtfCellFormat &a, const RtfCellFormat &b) { return a.edge == b.edge; });
               });
        if (defined) {
            // The row starts where it says, from the text's leading edge, less the gap before
            // its first cell's text (so that with no \trleft that text is level with the
            // text around the table).
            const RtfParaFormat &first = held->rowFormats.front();
            if (held->rightToLeft)
                setTableStart(f, m_document, first.rowLeft - first.rowGap);
            else
                f.setLeftMargin(pixelsFromTwips(first.rowLeft - first.rowGap));
            f.setBorder(0);
            f.setCellPadding(0);
            QList<QTextLength> widths(columns);
            int start = held->rowFormats.front().rowLeft;
            for (int cell = 0; cell < columns; ++cell) {
                const int width = std::max(cells[cell].edge - start, 1);
                start = cells[cell].edge;
                widths[held->rightToLeft ? columns - 1 - cell : cell] = QTextLength(QTextLength::FixedLength, pixelsFromTwips(width));
            }
            f.setColumnWidthConstraints(widths);
        } else {
            f.setBorder(1);
            f.setBorderBrush(QColor(0x80, 0x80, 0x80));
            f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setCellPadding(4);
            f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        }
        QTextTable *table = m_cursor.insertTable(std::max(held->rows, 1), columns, f);
        m_tables.push_back({table, held->rightToLeft, defined ? std::move(held->rowFormats) : std::vector<RtfParaFormat>{}});
        held->calls.replay(*this);
    }
    m_previous.reset();
    QTextTable *table = m_tables.back().table;
    m_tables.pop_back();
    m_cursor = QTextCursor(m_document);
    m_cursor.setPosition(table->lastPosition() + 1);   // the paragraph after the table
}

} // namespace rtf
