#include "views/richtextview.h"

#include "platform/platform.h"
#include "richtext/documentsink.h"
#include "richtext/rawtext.h"
#include "richtext/richtextfile.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocumentFragment>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace risala {

RichTextView::RichTextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLayoutDirection(Qt::RightToLeft);   // also puts the vertical scroll bar on the left
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUndoRedoEnabled(false);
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
}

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
    // Built apart from the view, so that it is laid out once, when shown.
    auto doc = std::make_unique<QTextDocument>(this);
    setUpDocument(doc.get());
    // A new document's page size is unbounded, not null, so the layout that setDocument
    // creates would first lay every paragraph out as one long line, only for the view to
    // lay it all out again at its width. A null size leaves that one pass to the view.
    doc->setPageSize(QSizeF(0, 0));
    doc->setDefaultFont(font());
    {
        RtfDocumentSink sink(doc.get());
        readRichTextFile(path, sink);
    }
    carryLayoutResolution(doc.get());

    // The text control deletes a document of its own when it is replaced; ours go here.
    const QPointer<QTextDocument> old = document();
    watchText(doc.get());
    setDocument(doc.release());
    if (old && old->parent() == this)
        delete old;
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
    return textCursor().selectionStart();
}

int RichTextView::selLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

// Positions are set absolutely: stepping by characters would treat a letter and its
// marks as one.
void RichTextView::setSelStart(int pos)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(pos, 0, textLength()));
    setCursorInPlace(cursor);
}

void RichTextView::setSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = std::clamp(start + std::max(length, 0), start, textLength());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setCursorInPlace(cursor);
}

int RichTextView::find(const QString &query, int start, int length) const
{
    return findInRawText(text(), query, start, length);
}

void RichTextView::scrollCaretIntoView()
{
    showCaretWithContext();
}

void RichTextView::takeFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void RichTextView::copySelection()
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const QTextDocumentFragment fragment = cursor.selection();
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

void RichTextView::printTo(QPrinter &printer, const QRect &pageRect) const
{
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    const QRect twips = pageRectInTwips(pageRect, dpiX, dpiY);
    // The area in printer pixels again, from the twips.
    const QRectF area(twips.left() * dpiX / 1440.0, twips.top() * dpiY / 1440.0,
                      twips.width() * dpiX / 1440.0, twips.height() * dpiY / 1440.0);

    std::unique_ptr<QTextDocument> doc(document()->clone());
    setUpDocument(doc.get());
    doc->setDocumentMargin(0);
    doc->documentLayout()->setPaintDevice(&printer);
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

// Without the focus the view paints its text but neither selection nor caret.
void RichTextView::paintEvent(QPaintEvent *event)
{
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
    document()->documentLayout()->draw(&painter, context);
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
    if (QPaintDevice *resolution = document()->documentLayout()->paintDevice())
        doc->documentLayout()->setPaintDevice(resolution);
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
