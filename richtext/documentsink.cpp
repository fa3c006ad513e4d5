#include "richtext/documentsink.h"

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

// Lengths reach the document in pixels at 96 per inch: 15 twips each.
qreal pixelsFromTwips(int twips)
{
    return twips / 15.0;
}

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
    f.setLeftMargin(pixelsFromTwips(format.leftIndent));
    f.setRightMargin(pixelsFromTwips(format.rightIndent));
    f.setTextIndent(pixelsFromTwips(format.firstLineIndent));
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
    if (m_held)
        return m_held->calls.paragraphFormat(format);
    m_cursor.setBlockFormat(blockFormat(format));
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
    OpenTable &t = m_tables.back();
    const int columns = t.table->columns();
    if (t.row >= t.table->rows() || ++t.cell >= columns)
        return;   // not in the table's grid; what follows lands in the cell before
    const int column = t.rightToLeft ? columns - 1 - t.cell : t.cell;
    m_cursor = t.table->cellAt(t.row, column).firstCursorPosition();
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
        QTextTableFormat f;
        f.setBorder(1);
        f.setBorderBrush(QColor(0x80, 0x80, 0x80));
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderCollapse(true);
        f.setCellPadding(4);
        f.setCellSpacing(0);
        f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        if (held->rightToLeft)
            f.setLayoutDirection(Qt::RightToLeft);
        QTextTable *table = m_cursor.insertTable(std::max(held->rows, 1), std::max(held->columns, 1), f);
        m_tables.push_back({table, held->rightToLeft});
        held->calls.replay(*this);
    }
    QTextTable *table = m_tables.back().table;
    m_tables.pop_back();
    m_cursor = QTextCursor(m_document);
    m_cursor.setPosition(table->lastPosition() + 1);   // the paragraph after the table
}

} // namespace rtf
