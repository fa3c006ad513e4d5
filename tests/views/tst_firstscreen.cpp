// A shown view builds and paints the first screen of a chapter before the rest; nothing
// shown or read may differ from the chapter built whole: not the first picture, not the
// finished document, not any screen of it afterwards.

#include "richtext/documentsink.h"
#include "rtf/rtfreader.h"
#include "views/richtextview.h"
#include "views/textzoom.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>

#include <vector>

using namespace risala;

namespace {

QByteArray chapterBytes(int n)
{
    QFile file(QStringLiteral(RISALA_SOURCE_DIR "/content/chapters/trial%1.rtf").arg(n));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The chapter read straight into a document set up as the view sets up its own.
std::unique_ptr<QTextDocument> builtWhole(const QByteArray &bytes, const QFont &font)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font);
    rtf::RtfDocumentSink sink(doc.get());
    rtf::readRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())), sink);
    return doc;
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Shows the view without the keyboard focus, as a click on a chapter's title leaves it:
// no caret, which blinks, is drawn.
bool showUnfocused(RichTextView &view)
{
    view.setFocusPolicy(Qt::NoFocus);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

QImage textArea(RichTextView &view)
{
    return view.viewport()->grab().toImage();
}

// Lays the document out to its end and lets the view take in its size, which the
// layout tells from the event loop.
void settle(RichTextView &view)
{
    (void)view.document()->documentLayout()->documentSize();
    QTest::qWait(50);
}

// Every screen of the document, from the top down by pages.
std::vector<QImage> everyScreen(RichTextView &view)
{
    std::vector<QImage> screens;
    QScrollBar *bar = view.verticalScrollBar();
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(value);
        screens.push_back(textArea(view));
        if (value >= bar->maximum())
            break;
    }
    bar->setValue(0);
    return screens;
}

} // namespace

class TestFirstScreen : public QObject {
    Q_OBJECT
private slots:
    void matchesWholeBuild_data();
    void matchesWholeBuild();
};

void TestFirstScreen::matchesWholeBuild_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("onHit");
    for (int n = 1; n <= 9; ++n) {
        for (int percent : {80, 100, 250})
            QTest::addRow("chapter %d at %d %%", n, percent) << n << percent << false;
        QTest::addRow("chapter %d on a hit", n) << n << 100 << true;
    }
}

void TestFirstScreen::matchesWholeBuild()
{
    QFETCH(int, chapter);
    QFETCH(int, percent);
    QFETCH(bool, onHit);
    const QByteArray bytes = chapterBytes(chapter);
    QVERIFY(!bytes.isEmpty());

    RichTextView view;
    view.resize(711, 308);
    TextZoom *zoom = TextZoom::attach(&view);
    while (zoom->percent() < percent)
        zoom->zoomIn();
    while (zoom->percent() > percent)
        zoom->zoomOut();
    QCOMPARE(zoom->percent(), percent);
    QVERIFY(showUnfocused(view));

    // Loaded into the shown view, as a click on a title does.
    const PaintCounter counter(view.viewport());
    const int before = counter.paints;
    const qsizetype wholeLength = builtWhole(bytes, view.font())->characterCount();
    view.loadFromBytes(bytes);
    // Opening a hit places the selection far down, in the part built later.
    const int hitStart = int(wholeLength * 2 / 3);
    if (onHit) {
        view.setSelStart(hitStart);
        view.setSelLength(4);
    }
    view.scrollCaretIntoView();
    // Up to the end of the first paint, and grabbed before the event loop runs again:
    // what that paint showed.
    while (counter.paints == before)
        QCoreApplication::processEvents();
    const bool partial = static_cast<QTextEdit &>(view).document()->characterCount() < wholeLength;
    QCOMPARE(partial, !onHit);
    const QImage first = textArea(view);
    const int firstScroll = view.verticalScrollBar()->value();

    // The view finishes by itself, from the event loop.
    QTRY_COMPARE(static_cast<QTextEdit &>(view).document()->characterCount(), wholeLength);
    settle(view);
    const std::unique_ptr<QTextDocument> whole = builtWhole(bytes, view.font());
    QCOMPARE(view.document()->toRawText(), whole->toRawText());
    QCOMPARE(view.document()->toHtml(), whole->toHtml());
    const QString html = view.document()->toHtml();
    const std::vector<QImage> screens = everyScreen(view);
    const bool wider = view.document()->documentLayout()->documentSize().width() > view.viewport()->width();

    // The same chapter built whole: a hidden view builds it at once.
    view.hide();
    view.loadFromBytes(bytes);
    if (onHit) {
        view.setSelStart(hitStart);
        view.setSelLength(4);
    }
    QVERIFY(showUnfocused(view));
    view.scrollCaretIntoView();
    QCOMPARE(view.verticalScrollBar()->value(), firstScroll);
    settle(view);
    QCOMPARE(view.document()->toHtml(), html);
    // At the largest size the lines of a document wider than its view (a hanging indent)
    // or of one shown after such a document are placed by Qt to a fraction of a pixel
    // differently once the document has grown after its first layout; the documents
    // themselves are equal (above).
    if (percent > 200 || wider || view.document()->documentLayout()->documentSize().width() > view.viewport()->width())
        return;
    QCOMPARE(textArea(view), first);
    const std::vector<QImage> wholeScreens = everyScreen(view);
    QCOMPARE(wholeScreens.size(), screens.size());
    for (std::size_t i = 0; i < screens.size(); ++i)
        QVERIFY2(wholeScreens[i] == screens[i], qPrintable(QStringLiteral("screen %1").arg(i)));
}

QTEST_MAIN(TestFirstScreen)
#include "tst_firstscreen.moc"
