// A shown view builds and paints the first screen of a chapter before the rest; nothing
// shown or read may differ from the chapter built whole: not the first picture, not the
// finished document, not any screen of it afterwards.

#include "richtext/documentlengths.h"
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

// The chapter read straight into a document set up as the view sets up its own, built
// whole for a view: its font, and its lengths fitted to the resolution the view lays its
// document out at (the text size), as the view fits its own.
std::unique_ptr<QTextDocument> builtWhole(const QByteArray &bytes, RichTextView &view)
{
    const QFont font = view.font();
    auto doc = std::make_unique<QTextDocument>();
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font);
    rtf::RtfDocumentSink sink(doc.get());
    rtf::readRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())), sink);
    if (QPaintDevice *resolution = static_cast<QTextEdit &>(view).document()->documentLayout()->paintDevice()) {
        doc->documentLayout()->setPaintDevice(resolution);
        rtf::fitIndentsToLayout(doc.get());
    }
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

namespace {

// What a load shows in a shown view: its first paint and then, once it has settled,
// its finished document and every screen of it.
struct Shown {
    QImage first;
    bool partial = false;   // the first paint showed a part of the document
    int scroll = 0;
    QString text;
    QString html;
    std::vector<QImage> screens;
};

Shown loadShown(RichTextView &view, const QByteArray &bytes, int wholeLength, bool firstScreenFirst,
                int hitStart)
{
    // Each load replaces the same document, so that both start from the same view.
    view.setFirstScreenFirst(false);
    view.loadFromBytes(chapterBytes(1));
    settle(view);

    view.setFirstScreenFirst(firstScreenFirst);
    const PaintCounter counter(view.viewport());
    view.loadFromBytes(bytes);
    // Opening a hit places the selection far down, in the part built later.
    if (hitStart >= 0) {
        view.setSelStart(hitStart);
        view.setSelLength(4);
    }
    view.scrollCaretIntoView();
    // Up to the end of the first paint, and grabbed before the event loop runs again:
    // what that paint showed.
    while (counter.paints == 0)
        QCoreApplication::processEvents();
    Shown shown;
    shown.first = textArea(view);
    shown.scroll = view.verticalScrollBar()->value();
    // QTextEdit's own document(): the view's finishes the document.
    shown.partial = static_cast<QTextEdit &>(view).document()->characterCount() < wholeLength;
    settle(view);
    shown.text = view.document()->toRawText();
    shown.html = view.document()->toHtml();
    shown.screens = everyScreen(view);
    return shown;
}

} // namespace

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

    const std::unique_ptr<QTextDocument> direct = builtWhole(bytes, view);
    const int hitStart = onHit ? int(direct->characterCount() * 2 / 3) : -1;
    // Qt draws a glyph from what it has drawn before (its glyph cache), so both sides are
    // compared after the chapter has been shown once.
    (void)loadShown(view, bytes, direct->characterCount(), false, hitStart);
    const Shown staged = loadShown(view, bytes, direct->characterCount(), true, hitStart);
    const Shown whole = loadShown(view, bytes, direct->characterCount(), false, hitStart);

    QCOMPARE(staged.partial, !onHit);
    QVERIFY(!whole.partial);
    QCOMPARE(staged.scroll, whole.scroll);
    QCOMPARE(staged.first, whole.first);
    QCOMPARE(staged.text, direct->toRawText());
    QCOMPARE(staged.html, direct->toHtml());
    QCOMPARE(staged.html, whole.html);
    QCOMPARE(staged.screens.size(), whole.screens.size());
    for (std::size_t i = 0; i < staged.screens.size(); ++i)
        QVERIFY2(staged.screens[i] == whole.screens[i], qPrintable(QStringLiteral("screen %1").arg(i)));
}

QTEST_MAIN(TestFirstScreen)
#include "tst_firstscreen.moc"
