#include "richtext/documentlengths.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace rtf {

namespace {

enum IndentProperty {
    LeftTwips = QTextFormat::UserProperty + 0x1440,
    RightTwips,
    FirstLineTwips,
    TableStartTwips,
};

void placeTable(QTextFrameFormat &format, const QTextDocument *document)
{
    format.setRightMargin(pixelsFromTwips(format.intProperty(TableStartTwips)) + document->documentMargin());
}

// The right-to-left tables in frame, at any depth.
void placeTables(QTextFrame *frame, QTextDocument *document)
{
    for (QTextFrame *child : frame->childFrames()) {
        QTextFrameFormat format = child->frameFormat();
        if (format.hasProperty(TableStartTwips)) {
            placeTable(format, document);
            if (format != child->frameFormat())
                child->setFrameFormat(format);
        }
        placeTables(child, document);
    }
}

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

void setTableStart(QTextFrameFormat &format, const QTextDocument *document, int twips)
{
    format.setProperty(TableStartTwips, twips);
    placeTable(format, document);
}

void fitIndentsToLayout(QTextDocument *document)
{
    placeTables(document->rootFrame(), document);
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
