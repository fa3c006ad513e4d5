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
// (96 pixels per inch without one). A document laid out anew takes them up.
void fitIndentsToLayout(QTextDocument *document);

} // namespace rtf
