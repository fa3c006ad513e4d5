#pragma once
// The sizes text is laid out at, for the tests of the text views' zoom: run by run, in
// pixels, as the view's layout shapes them.

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>

namespace risala::test {

// The pixel size each run of text is laid out at, run by run through the document.
inline QList<qreal> runSizes(QTextDocument *doc)
{
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());   // all of it laid out
    QList<qreal> sizes;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QList<QGlyphRun> runs = it.fragment().glyphRuns();
            if (!runs.isEmpty())
                sizes << runs.first().rawFont().pixelSize();
        }
    }
    return sizes;
}

// Every run of `grown` is `ratio` times its size in `normal`, as far as whole pixel
// sizes on both sides allow.
inline bool grewBy(const QList<qreal> &grown, const QList<qreal> &normal, qreal ratio)
{
    if (grown.size() != normal.size() || normal.isEmpty())
        return false;
    for (qsizetype i = 0; i < normal.size(); ++i)
        if (qAbs(grown[i] - normal[i] * ratio) > 0.5 + ratio / 2)
            return false;
    return true;
}

} // namespace risala::test
