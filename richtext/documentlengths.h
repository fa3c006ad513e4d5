#pragma once
// The lengths of a document the sink built, for the resolution it is laid out for.
//
// Qt scales paragraph spacing, line heights and tab stops with the resolution of the
// device a document is laid out for (a printer, or a view's text size), but takes
// paragraph indents as pixels of that device. The sink writes indents for 96 pixels
// per inch and keeps each in twips beside it; fitIndentsToLayout() sets them anew for
// the layout's device, so an indent keeps its size in inches on paper and grows with
// the text on screen.

#include <QtGlobal>

class QTextBlockFormat;
class QTextFrameFormat;
class QTextDocument;

namespace rtf {

// Pixels of a device at dpi for a length in twips.
inline qreal pixelsFromTwips(int twips, int dpi = 96)
{
    return twips * qreal(dpi) / 1440;
}

// Records a paragraph's indents, in twips, and sets them for 96 pixels per inch.
void setIndents(QTextBlockFormat &format, int left, int right, int firstLine);

// Sets every paragraph's indents for the device the document's layout measures with
// (96 pixels per inch without one), and places the right-to-left tables for the document's
// margin. A document laid out anew takes them up.
void fitIndentsToLayout(QTextDocument *document);

// Records where a right-to-left table starts from the text's right edge, in twips, and
// places it there. Qt aligns a table on the right against the edge of the page, outside
// the document's margin, so the margin is taken off again.
void setTableStart(QTextFrameFormat &format, const QTextDocument *document, int twips);

} // namespace rtf
