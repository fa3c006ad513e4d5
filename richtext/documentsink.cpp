#include "richtext/documentsink.h"

#include <QImage>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

namespace {

// Lengths reach the document in pixels at 96 per inch: 15 twips each.
qreal pixelsFromTwips(int twips)
{
    return twips / 15.0;
}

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

template <class From, class To>
const To *RtfDocumentSink::FormatCache<From, To>::find(const From &from) const
{
    for (const auto &entry : entries)
        if (entry.first == from)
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
    m_cursor.insertText(run, charFormat(format));
}

void RtfDocumentSink::image(const RtfImage &image, const RtfCharFormat &format)
{
    const QString name = QStringLiteral("rtf-image:%1").arg(++m_images);
    const QImage picture = QImage::fromData(image.data, image.kind == RtfImage::Kind::Png ? "PNG" : "JPEG");
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), picture);
    QTextImageFormat f;
    f.merge(charFormat(format));
    f.setName(name);
    if (image.widthTwips > 0 && image.heightTwips > 0) {
        f.setWidth(pixelsFromTwips(image.widthTwips));
        f.setHeight(pixelsFromTwips(image.heightTwips));
    } else if (!picture.isNull()) {
        f.setWidth(picture.width());
        f.setHeight(picture.height());
    }
    m_cursor.insertImage(f);
}

void RtfDocumentSink::paragraphFormat(const RtfParaFormat &format)
{
    m_cursor.setBlockFormat(blockFormat(format));
}

// The new paragraph's format comes with its end; nothing is carried over.
void RtfDocumentSink::paragraphBreak()
{
    m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

void RtfDocumentSink::noteSeparator()
{
    QTextBlockFormat f;
    f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                  QTextLength(QTextLength::PercentageLength, 100));
    f.setTopMargin(12);
    m_cursor.setBlockFormat(f);
}

void RtfDocumentSink::beginTable(bool rightToLeft)
{
    QTextTableFormat f;
    f.setBorder(1);
    f.setBorderBrush(QColor(0x80, 0x80, 0x80));
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderCollapse(true);
    f.setCellPadding(4);
    f.setCellSpacing(0);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    if (rightToLeft)
        f.setLayoutDirection(Qt::RightToLeft);
    m_tables.push_back({m_cursor.insertTable(1, 1, f), rightToLeft});
}

void RtfDocumentSink::beginRow()
{
    OpenTable &t = m_tables.back();
    if (++t.row >= t.table->rows())
        t.table->appendRows(1);
    t.cell = -1;
}

// QTextTable lays columns out left to right only, so a right-to-left table puts its
// first cell in the last column and grows to the left.
void RtfDocumentSink::beginCell()
{
    OpenTable &t = m_tables.back();
    if (++t.cell >= t.table->columns()) {
        if (t.rightToLeft)
            t.table->insertColumns(0, 1);
        else
            t.table->appendColumns(1);
    }
    const int column = t.rightToLeft ? t.table->columns() - 1 - t.cell : t.cell;
    m_cursor = t.table->cellAt(t.row, column).firstCursorPosition();
}

void RtfDocumentSink::endTable()
{
    QTextTable *table = m_tables.back().table;
    m_tables.pop_back();
    m_cursor = QTextCursor(m_document);
    m_cursor.setPosition(table->lastPosition() + 1);   // the paragraph after the table
}
