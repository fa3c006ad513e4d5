#include "tools/bench/readerview.h"

#include "content/staging.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

using namespace risala;

namespace risala::bench {

void showAsReaderView(QTextEdit &view)
{
    view.setLayoutDirection(Qt::RightToLeft);
    view.resize(kViewWidth, kViewHeight);
    view.show();
}

void stageAndLoad(RichTextView &view, int n)
{
    risala::stageChapterAndLoad(risala::ContentStore::instance(), n,
                                [&view](const QString &, const QByteArray &bytes) { view.loadFromBytes(bytes); },
                                risala::AfterLoad::Keep);
}

QSizeF layOut(QTextEdit &view)
{
    // A reader's view that built its first screen first builds the rest now. The view
    // keeps the document's text width at its viewport's; asking for the size finishes
    // the layout Qt would otherwise spread over idle time.
    if (auto *reader = qobject_cast<RichTextView *>(&view))
        reader->completeDocument();
    return view.document()->documentLayout()->documentSize();
}

} // namespace risala::bench
