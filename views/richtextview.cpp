#include "views/richtextview.h"

#include "platform/platform.h"
#include "richtext/documentlengths.h"
#include "richtext/documentsink.h"
#include "rtf/layoutbounds.h"
#include "rtf/rawtext.h"
#include "rtf/recordingsink.h"
#include "rtf/richtextfile.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QSignalBlocker>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace risala {

namespace {

// Records what the reader says and notes where each paragraph outside tables ends,
// with what it holds, so that the document can be built in two parts, each ending
// at the end of a paragraph.
class ParagraphIndex : public rtf::RtfSink {
public:
    struct Paragraph {
        rtf::RecordingSink::Position end;   // just after its break
        qint64 characters = 0;              // its text and that of the tables before it
        int halfPoints = 0;                 // the largest text size in it
    };

    rtf::RecordingSink calls;
    std::vector<Paragraph> paragraphs;

    void text(const QString &run, const rtf::RtfCharFormat &format) override
    {
        m_open.characters += run.size();
        m_open.halfPoints = std::max(m_open.halfPoints, format.halfPoints);
        calls.text(run, format);
    }
    void image(const rtf::RtfImage &image, const rtf::RtfCharFormat &format) override { calls.image(image, format); }
    void paragraphFormat(const rtf::RtfParaFormat &format) override { calls.paragraphFormat(format); }
    void paragraphBreak() override
    {
        calls.paragraphBreak();
        if (m_depth > 0)
            return;
        m_open.end = calls.position();
        paragraphs.push_back(m_open);
        m_open = {};
    }
    void noteSeparator() override { calls.noteSeparator(); }
    void beginTable(bool rightToLeft) override { ++m_depth; calls.beginTable(rightToLeft); }
    void beginRow() override { calls.beginRow(); }
    void beginCell() override { calls.beginCell(); }
    void endCell() override { calls.endCell(); }
    void endRow() override { calls.endRow(); }
    void endTable() override { --m_depth; calls.endTable(); }

private:
    Paragraph m_open;
    int m_depth = 0;
};

// Asks the view to build the rest of the document it loaded as the loads-th.
class CompleteRequest : public QEvent {
public:
    static QEvent::Type kind()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    explicit CompleteRequest(int loads) : QEvent(kind()), loads(loads) {}
    const int loads;
};

} // namespace

// A document read whole and built in parts: the recording of the whole read, the sink
// that builds the document from it, and how far it has got.
struct RichTextView::DeferredBuild {
    ParagraphIndex index;
    QPointer<QTextDocument> document;
    std::unique_ptr<rtf::RtfDocumentSink> sink;
    std::size_t built = 0;   // paragraphs of the index built so far
    bool fitted = false;     // the document has the view's resolution

    // Builds the first n paragraphs; past the last one, the whole document.
    void buildTo(std::size_t n)
    {
        const std::size_t all = index.paragraphs.size() + 1;
        n = std::min(n, all);
        if (n <= built)
            return;
        const auto at = [this, all](std::size_t k) {
            return k == 0 ? rtf::RecordingSink::Position{}
                          : k == all ? index.calls.position() : index.paragraphs[k - 1].end;
        };
        index.calls.replay(*sink, at(built), at(n));
        built = n;
        sink->commit();
        // The sink sets lengths for 96 dots an inch; once the document has the view's
        // resolution, what is built later is fitted to it like the rest.
        if (fitted && document)
            rtf::fitIndentsToLayout(document);
    }
    void buildAll() { buildTo(index.paragraphs.size() + 1); }
    bool complete() const { return built > index.paragraphs.size(); }
};

RichTextView::RichTextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLayoutDirection(Qt::RightToLeft);   // also puts the vertical scroll bar on the left
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUndoRedoEnabled(false);
    // The view fills its whole viewport when it paints (see paintEvent), so that what
    // lies under it, a window's picture, is not painted first at every update.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setUpDocument(document());
    watchText(document());

    // Lines wrap to the width, so there is nothing to scroll sideways. Qt still counts
    // a paragraph with a hanging indent wider than it is, and a right-to-left view
    // would show everything shifted by the difference: keep the right edge in place.
    QScrollBar *sideways = horizontalScrollBar();
    const auto pin = [this, sideways] {
        const int home = isRightToLeft() ? sideways->maximum() : sideways->minimum();
        if (sideways->value() != home)
            sideways->setValue(home);
    };
    connect(sideways, &QScrollBar::rangeChanged, this, pin);
    connect(sideways, &QScrollBar::valueChanged, this, pin);

    // Scrolling goes no further than what is built: the rest comes first.
    m_completion.setSingleShot(true);
    connect(&m_completion, &QTimer::timeout, this, &RichTextView::completeDocument);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &RichTextView::completeDocument);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, &RichTextView::completeDocument);
}

RichTextView::~RichTextView() = default;

void RichTextView::watchText(QTextDocument *doc)
{
    connect(doc, &QTextDocument::contentsChanged, this, [this] { m_textStale = true; });
    m_textStale = true;
}

// Paragraphs that name no direction read right to left, aligned right.
void RichTextView::setUpDocument(QTextDocument *doc) const
{
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setUndoRedoEnabled(false);
}

void RichTextView::loadFromFile(const QString &path)
{
    loadDocument([&path](rtf::RtfSink &sink) { rtf::readRichTextFile(path, sink); });
}

void RichTextView::loadFromBytes(const QByteArray &bytes)
{
    loadDocument([&bytes](rtf::RtfSink &sink) {
        rtf::readRichText(std::string_view(bytes.constData(), std::size_t(bytes.size())), sink);
    });
}

void RichTextView::loadDocument(const std::function<void(rtf::RtfSink &sink)> &read)
{
    // Built apart from the view, so that it is laid out once, when shown.
    auto doc = std::make_unique<QTextDocument>(this);
    setUpDocument(doc.get());
    // A new document's page size is unbounded, not null, so the layout that setDocument
    // creates would first lay every paragraph out as one long line, only for the view to
    // lay it all out again at its width. A null size leaves that one pass to the view.
    doc->setPageSize(QSizeF(0, 0));
    doc->setDefaultFont(font());

    // The whole document is read before the view changes, so that whatever refuses it
    // does so here, and never in a part built later. Whatever it holds, the document
    // stays within what the layout can take, on screen and on paper; beyond, it is
    // refused before anything is laid out. A hidden view shows nothing that could come
    // first, and an assistive technology reads the whole text at once: they have the
    // reader build the document as it reads.
    std::unique_ptr<DeferredBuild> build;
    if (m_firstScreenFirst && isVisible() && !QAccessible::isActive()) {
        build = std::make_unique<DeferredBuild>();
        {
            rtf::LayoutBoundSink bounded(build->index);
            read(bounded);
        }
        build->document = doc.get();
        build->sink = std::make_unique<rtf::RtfDocumentSink>(doc.get());
        build->buildTo(firstScreenEstimate(*build));
    } else {
        rtf::RtfDocumentSink sink(doc.get());
        rtf::LayoutBoundSink bounded(sink);
        read(bounded);
    }

    // The part of the document before goes with it, unbuilt.
    m_completion.stop();
    m_rest.reset();
    ++m_loads;
    carryLayoutResolution(doc.get());
    if (build)
        build->fitted = true;

    // The text control deletes a document of its own when it is replaced; ours go here.
    const QPointer<QTextDocument> old = QTextEdit::document();
    watchText(doc.get());
    setDocument(doc.release());
    if (old && old->parent() == this)
        delete old;

    if (!build)
        return;
    // The estimate falls short only now and then: more, until the view is full.
    while (!build->complete() && !fillsView())
        build->buildTo(std::max(build->built * 2, build->built + 1));
    if (!build->complete()) {
        m_rest = std::move(build);
        // The rest is built once the first screen has been painted (see paintEvent);
        // should no paint come, as in a window not on the screen, soon anyway.
        m_completion.start(100);
    }
}

// How many paragraphs fill the view at the size its text is shown, estimated from their
// characters and text sizes: generously, with narrow letters and single lines, since a
// paragraph too many costs little to build.
std::size_t RichTextView::firstScreenEstimate(const DeferredBuild &build) const
{
    const QPaintDevice *device = QTextEdit::document()->documentLayout()->paintDevice();
    const qreal dpi = device ? device->logicalDpiY() : logicalDpiY();
    const qreal width = std::max(1, viewport()->width());
    const qreal height = viewport()->height();
    qreal filled = 0;
    std::size_t count = 0;
    for (const ParagraphIndex::Paragraph &paragraph : build.index.paragraphs) {
        ++count;
        const qreal em = std::max(paragraph.halfPoints, 12) / 2.0 * dpi / 72.0;
        const qreal perLine = std::max<qreal>(1, width / (0.4 * em));
        filled += std::max<qreal>(1, std::ceil(qreal(paragraph.characters) / perLine)) * em;
        if (filled >= 1.5 * height)
            break;
    }
    return count;
}

// Whether the view's bottom edge lies in a paragraph before the document's last one, the
// paragraph still open: the lines on screen are then those of the whole document.
bool RichTextView::fillsView() const
{
    const QTextDocument *doc = QTextEdit::document();
    const qreal bottom = verticalScrollBar()->value() + viewport()->height();
    const int position = doc->documentLayout()->hitTest(QPointF(0, bottom), Qt::FuzzyHit);
    return doc->findBlock(position) != doc->lastBlock();
}

void RichTextView::completeDocument()
{
    if (!m_rest)
        return;
    m_completion.stop();
    // Taken first: the layout that the rest sets off may come back here.
    const std::unique_ptr<DeferredBuild> build = std::move(m_rest);
    if (build->document == QTextEdit::document())
        build->buildAll();
}

QTextDocument *RichTextView::document() const
{
    // Finishing the document changes none of what a caller can see of the view.
    const_cast<RichTextView *>(this)->completeDocument();
    return QTextEdit::document();
}

QString RichTextView::text() const
{
    if (m_textStale || m_textOf != document()) {
        m_text = document()->toRawText();
        m_textOf = document();
        m_textStale = false;
    }
    return m_text;
}

int RichTextView::textLength() const
{
    return int(text().size());
}

int RichTextView::selStart() const
{
    (void)document();
    return textCursor().selectionStart();
}

int RichTextView::selLength() const
{
    (void)document();
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

// Positions are set absolutely: stepping by characters would treat a letter and its
// marks as one.
void RichTextView::setSelStart(int pos)
{
    completeDocument();
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(pos, 0, textLength()));
    setCursorInPlace(cursor);
}

void RichTextView::setSelLength(int length)
{
    completeDocument();
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = std::clamp(start + std::max(length, 0), start, textLength());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setCursorInPlace(cursor);
}

int RichTextView::find(const QString &query, int start, int length) const
{
    return rtf::findInRawText(text(), query, start, length);
}

void RichTextView::scrollCaretIntoView()
{
    // A caret in the part built, as after a load, is shown as the whole document shows it.
    if (textCursor().position() >= QTextEdit::document()->lastBlock().position())
        completeDocument();
    showCaretWithContext();
}

void RichTextView::takeFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void RichTextView::copySelection()
{
    completeDocument();
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QTextDocumentFragment fragment = cursor.selection();
    // A document laid out at another text size has its indents set for it; the copy keeps
    // the document's own.
    if (document()->documentLayout()->paintDevice()) {
        const std::unique_ptr<QTextDocument> own(document()->clone());
        rtf::fitIndentsToLayout(own.get());
        QTextCursor same(own.get());
        same.setPosition(cursor.selectionStart());
        same.setPosition(cursor.selectionEnd(), QTextCursor::KeepAnchor);
        fragment = same.selection();
    }
    QString html = fragment.toHtml();
    // Paragraphs without a direction of their own are right-to-left in this view.
    html.replace(QStringLiteral("<body"), QStringLiteral("<body dir=\"rtl\""));
    auto data = std::make_unique<QMimeData>();
    data->setHtml(html);
    data->setText(fragment.toPlainText());
    QGuiApplication::clipboard()->setMimeData(data.release());
}

QRect RichTextView::pageRectInTwips(const QRect &pageRect, int dpiX, int dpiY)
{
    const auto twips = [](qint64 edge, int dpi) { return int(edge * 1440 / dpi); };
    const int left = twips(pageRect.left(), dpiX);
    const int top = twips(pageRect.top(), dpiY);
    const int right = twips(qint64(pageRect.left()) + pageRect.width(), dpiX);
    const int bottom = twips(qint64(pageRect.top()) + pageRect.height(), dpiY);
    return QRect(left, top, right - left, bottom - top);
}

void RichTextView::print(const QRect &pageRect, const QString &jobTitle)
{
    // Every question to a print server that never answers would hold the program for
    // minutes; one that does not answer in a few seconds counts as no printer.
    if (!risala::platform::printServerAnswers(PrintServerWaitMilliseconds))
        throw std::runtime_error("There is no default printer currently selected");
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw std::runtime_error("There is no default printer currently selected");
    // The printer's default paper; its pixels are its own: Qt's high resolution is a
    // fixed 1200 dpi for every CUPS printer, so the printer's resolution is asked for.
    QPrinter printer(target, QPrinter::HighResolution);
    if (const int dpi = risala::platform::printerResolution(target.printerName()); dpi > 0)
        printer.setResolution(dpi);
    // Printer pixels count from the corner of the printable area, not from Qt's default
    // margins.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
    printer.setDocName(jobTitle);
    printTo(printer, pageRect);
    // Qt does not pass on the print system's refusal of the finished job.
    if (const QString refusal = risala::platform::printJobRefusal(); !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
}

QRectF RichTextView::printArea(const QRect &pageRect, int dpiX, int dpiY, const QSizeF &printable)
{
    const QRect twips = pageRectInTwips(pageRect, dpiX, dpiY);
    // The area in printer pixels again, from the twips.
    QRectF area(twips.left() * dpiX / 1440.0, twips.top() * dpiY / 1440.0,
                twips.width() * dpiX / 1440.0, twips.height() * dpiY / 1440.0);
    // Lines wrap on the paper rather than run off it.
    if (area.right() > printable.width() - area.left())
        area.setRight(printable.width() - area.left());
    if (area.bottom() > printable.height() - area.top())
        area.setBottom(printable.height() - area.top());
    return area;
}

std::unique_ptr<QTextDocument> RichTextView::printLayout(QPaintDevice *printer) const
{
    std::unique_ptr<QTextDocument> doc(document()->clone());
    setUpDocument(doc.get());
    doc->setDocumentMargin(0);
    doc->documentLayout()->setPaintDevice(printer);
    rtf::fitIndentsToLayout(doc.get());
    return doc;
}

void RichTextView::printTo(QPrinter &printer, const QRect &pageRect) const
{
    const QRectF area = printArea(pageRect, printer.logicalDpiX(), printer.logicalDpiY(),
                                  printer.pageRect(QPrinter::DevicePixel).size());

    const std::unique_ptr<QTextDocument> doc = printLayout(&printer);
    if (area.width() > 0 && area.height() > 0)
        doc->setPageSize(area.size());

    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer could not start printing");
    const int pages = area.width() > 0 && area.height() > 0 ? doc->pageCount() : 1;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer.newPage();
        if (area.width() <= 0 || area.height() <= 0)
            break;
        const QRectF clip(0, page * area.height(), area.width(), area.height());
        painter.save();
        painter.translate(area.left(), area.top() - clip.top());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (!painter.end())
        throw std::runtime_error("The printer could not finish printing");
}

// The caret moves by line and by page here rather than in Qt's text control: Qt maps
// the caret's remembered x to a place in a wrapped right-to-left line that can lie one
// position outside it (before the line's start when x is at or beyond its right end,
// at the next line's start when x is left of its left end). After Home or End the
// caret then stays on its line, or skips one, whatever key follows.
void RichTextView::keyPressEvent(QKeyEvent *event)
{
    completeDocument();
    struct Step {
        QKeySequence::StandardKey key;
        bool page;
        bool down;
        bool select;
    };
    static constexpr Step steps[] = {
        {QKeySequence::MoveToNextLine, false, true, false},
        {QKeySequence::MoveToPreviousLine, false, false, false},
        {QKeySequence::SelectNextLine, false, true, true},
        {QKeySequence::SelectPreviousLine, false, false, true},
        {QKeySequence::MoveToNextPage, true, true, false},
        {QKeySequence::MoveToPreviousPage, true, false, false},
        {QKeySequence::SelectNextPage, true, true, true},
        {QKeySequence::SelectPreviousPage, true, false, true},
    };
    for (const Step &step : steps) {
        if (!event->matches(step.key))
            continue;
        if (step.page) {
            moveByPage(step.down, step.select);
            event->accept();
            return;
        }
        QTextCursor cursor = textCursor();
        if (moveByLine(cursor, step.down, step.select)) {
            showMovedCursor(cursor, step.select);
            event->accept();
            return;
        }
        // No line further on: Qt's own handling scrolls the view as far as it goes.
        break;
    }
    QTextEdit::keyPressEvent(event);
}

// One line down or up, to the place under the caret's remembered x, the way Qt's cursor
// steps, except that the place is kept inside the line stepped to. Table cells keep
// Qt's own steps, which go from cell to cell.
bool RichTextView::moveByLine(QTextCursor &cursor, bool down, bool select) const
{
    const QTextCursor::MoveOperation qtStep = down ? QTextCursor::Down : QTextCursor::Up;
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    QTextBlock block = cursor.block();
    layout->blockBoundingRect(block);   // lays the block out if it is not yet
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    if (!line.isValid() || cursor.currentTable())
        return cursor.movePosition(qtStep, mode);

    int x = cursor.verticalMovementX();
    if (x < 0)
        x = int(line.cursorToX(cursor.positionInBlock()));
    int target = line.lineNumber() + (down ? 1 : -1);
    if (target < 0 || target >= block.layout()->lineCount()) {
        block = down ? block.next() : block.previous();
        if (!block.isValid())
            return false;
        layout->blockBoundingRect(block);
        if (block.layout()->lineCount() == 0 || QTextCursor(block).currentTable())
            return cursor.movePosition(qtStep, mode);
        target = down ? 0 : block.layout()->lineCount() - 1;
    }
    const QTextLine to = block.layout()->lineAt(target);
    // A line's last place is before the break that ends it, except in a block's last line.
    const bool lastLine = target == block.layout()->lineCount() - 1;
    const int first = to.textStart();
    const int last = std::max(first, to.textStart() + to.textLength() - (lastLine ? 0 : 1));
    cursor.setPosition(block.position() + std::clamp(to.xToCursor(x), first, last), mode);
    cursor.setVerticalMovementX(x);
    return true;
}

// As Qt pages: the caret goes down (or up) by lines while they fit in the view's height,
// and the view scrolls by a page.
void RichTextView::moveByPage(bool down, bool select)
{
    QTextCursor cursor = textCursor();
    const int height = viewport()->height();
    qreal lastY = cursorRect(cursor).top();
    qreal distance = 0;
    bool moved = false;
    do {
        const qreal y = cursorRect(cursor).top();
        distance += std::abs(y - lastY);
        lastY = y;
        moved = moveByLine(cursor, down, select);
    } while (moved && distance < height);
    if (moved) {
        // The last step went past the page.
        moveByLine(cursor, !down, select);
        verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                : QAbstractSlider::SliderPageStepSub);
    }
    showMovedCursor(cursor, select);
}

void RichTextView::showMovedCursor(const QTextCursor &cursor, bool select)
{
    setTextCursor(cursor);
    ensureCursorVisible();
    // A selection made with the keys is the X11 selection, as one made with Qt's keys is.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (select && cursor.hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
}

bool RichTextView::event(QEvent *event)
{
    if (event->type() == CompleteRequest::kind()) {
        if (static_cast<CompleteRequest *>(event)->loads == m_loads)
            completeDocument();
        return true;
    }
    return QTextEdit::event(event);
}

// The pointer selects, scrolls and opens the menu in the whole document.
bool RichTextView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
        completeDocument();
        break;
    default:
        break;
    }
    return QTextEdit::viewportEvent(event);
}

// Without the focus the view paints its text but neither selection nor caret. Once the
// first screen of a document is painted, the rest of it is built.
void RichTextView::paintEvent(QPaintEvent *event)
{
    // Posted now, the request comes after this paint and whatever else the event loop
    // has in hand, even where it would run a timer started now in the same pass.
    if (m_rest)
        QCoreApplication::postEvent(this, new CompleteRequest(m_loads), Qt::LowEventPriority);
    {
        QPainter ground(viewport());
        ground.fillRect(event->rect(), viewport()->palette().brush(viewport()->backgroundRole()));
    }
    if (hasFocus() || !textCursor().hasSelection()) {
        QTextEdit::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    const QScrollBar *h = horizontalScrollBar();
    const int dx = isRightToLeft() ? h->maximum() - h->value() : h->value();
    const int dy = verticalScrollBar()->value();
    const QRect clip = event->rect().translated(dx, dy);
    painter.translate(-dx, -dy);
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = clip;
    QTextEdit::document()->documentLayout()->draw(&painter, context);
}

void RichTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    viewport()->update();
}

void RichTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    viewport()->update();
}

// A link to a place in the document (a note and its mark) scrolls there.
void RichTextView::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    const QString href = anchorAt(event->position().toPoint());
    if (href.startsWith(u'#'))
        scrollToAnchor(href.mid(1));
}

// A view whose text is shown at another size lays its document out for a resolution
// of its own (risala::TextZoom); a new document is laid out for the same one from the
// start, so that a chapter is laid out once, at the size it is shown.
void RichTextView::carryLayoutResolution(QTextDocument *doc) const
{
    if (QPaintDevice *resolution = QTextEdit::document()->documentLayout()->paintDevice()) {
        doc->documentLayout()->setPaintDevice(resolution);
        rtf::fitIndentsToLayout(doc);
    }
}

// The selection setters place the caret without scrolling: the view scrolls where its
// callers ask it to (scrollCaretIntoView), and only then does it know whether the caret
// was in view. The text control scrolls on every new cursor, so the scroll bar is held
// still meanwhile and the viewport painted afresh.
void RichTextView::setCursorInPlace(const QTextCursor &cursor)
{
    QScrollBar *bar = verticalScrollBar();
    {
        const QSignalBlocker still(bar);
        const int value = bar->value();
        setTextCursor(cursor);
        bar->setValue(value);
    }
    viewport()->update();
}

// A caret in view stays where it is. One out of view has its line brought to a third of
// the view's height from the top, so that a hit shows with the text that follows it.
void RichTextView::showCaretWithContext()
{
    const QRect caret = cursorRect();
    const int height = viewport()->height();
    if (caret.top() >= 0 && caret.bottom() < height)
        return;
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + caret.top() - height / 3);
}

} // namespace risala
