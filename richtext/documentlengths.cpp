#include "richtext/documentlengths.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace rtf {

namespace {

enum IndentProperty {
    LeftTwips = QTextFormat::UserProperty + 0x1440,
    RightTwips,
    FirstLineTwips,
};

void applyIndents(QTextBlockFormat &format, int dpi)
{
    format.setLeftMargin(pixelsFromTwips(format.intProperty(LeftTwips), dpi));
    format.setRightMargin(pixelsFromTwips(format.intProperty(RightTwips), dpi));
    format.setTextIndent(pixelsFromTwips(format.intProperty(FirstLineTwips), dpi));
}

} // namespace

void setIndents(QTextBlockFormat &format, int left, int right, int firstLine)
{
    format.setProperty(LeftTwips, left);
    format.setProperty(RightTwips, right);
    format.setProperty(FirstLineTwips, firstLine);
    applyIndents(format, 96);
}

void fitIndentsToLayout(QTextDocument *document)
{
    const QPaintDevice *device = document->documentLayout()->paintDevice();
    const int dpi = device ? device->logicalDpiX() : 96;
    QTextCursor edit(document);
    bool editing = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(LeftTwips))
            continue;
        applyIndents(format, dpi);
        if (format == block.blockFormat())
            continue;
        if (!editing) {
            edit.beginEditBlock();
            editing = true;
        }
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
    }
    if (editing)
        edit.endEditBlock();
}

} // namespace rtf
