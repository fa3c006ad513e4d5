#pragma once
// The rich text view: a read-only right-to-left view of one RTF document, with the
// small contract the reader, its tools and the search rely on. Positions and lengths
// are QTextDocument positions (UTF-16 code units of the document's raw text).

#include <QRect>
#include <QString>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

class QPrinter;
class QTextCursor;
namespace rtf {
class RtfSink;
}

namespace risala {

class RichTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextView(QWidget *parent = nullptr);
    ~RichTextView() override;

    // Replace the whole document by the file read as RTF, else once more as plain
    // text in code page 1256; throws "Failed to Load Stream" when it cannot be read,
    // or when it holds more than the layout can take (rtf/layoutbounds.h), keeping the
    // document it had.
    void loadFromFile(const QString &path);
    // The same for a document's bytes already read (a staged chapter, as the staging
    // helper read it back from the staging directory).
    void loadFromBytes(const QByteArray &bytes);
    // A shown view builds what fills it first, paints it, and builds the rest into the
    // same document from the event loop right after; everything that reads or changes
    // the document finishes it first, this included.
    void completeDocument();
    // Whether a shown view builds the first screen first (the default) or every
    // document whole before its first paint.
    void setFirstScreenFirst(bool on) { m_firstScreenFirst = on; }
    // The whole document (hides QTextEdit::document(), so that no caller sees a part).
    QTextDocument *document() const;

    QString text() const;            // the document's raw text
    int textLength() const;

    int selStart() const;            // lower end of the selection
    void setSelStart(int pos);       // bare caret at pos
    int selLength() const;
    void setSelLength(int length);   // select from the current lower end

    // First occurrence of query inside [start, start + length), case-sensitive,
    // forwards; -1 when there is none.
    int find(const QString &query, int start, int length) const;

    // Does nothing when the caret is in view; otherwise brings its line to a third of
    // the view's height from the top (as far as the text reaches), with what follows it
    // in view. The selection setters above never scroll.
    void scrollCaretIntoView();
    void takeFocus();
    void copySelection();            // HTML (keeping right-to-left) and plain text

    // Print the whole document on the default printer without a dialog, as a job with
    // the given title. pageRect is in printer pixels, its edges left(), top(),
    // left() + width() and top() + height() (so QRect(100, 100, 4200, 6300) has the
    // right edge 4300); each edge becomes twips at the printer's resolution, and the
    // result is both the area printed into and the page the document is broken into,
    // as far as it lies on the printable page (see printArea).
    // Throws "There is no default printer currently selected" when there is none, and
    // when the print server does not answer within PrintServerWaitMilliseconds (the
    // windows repaint meanwhile; the user's input waits).
    static constexpr int PrintServerWaitMilliseconds = 5000;
    void print(const QRect &pageRect, const QString &jobTitle);

    // The printing itself, on a printer the caller has set up.
    void printTo(QPrinter &printer, const QRect &pageRect) const;

    // A copy of the document laid out as printTo lays it out for printer, its lengths set
    // for the printer's resolution, before it is given a page size.
    std::unique_ptr<QTextDocument> printLayout(QPaintDevice *printer) const;

    // The page rectangle's edges in twips, the remainder of each division dropped.
    static QRect pageRectInTwips(const QRect &pageRect, int dpiX, int dpiY);

    // The area printed into, in printer pixels from the printable area's corner: the
    // page rectangle through twips and back, with its right and bottom edges brought
    // inside a printable area of the given size where they lie beyond it, as far from
    // its edges as the rectangle's left and top edges are from the corner. At 600 dpi
    // the rectangle fits A4 and Letter paper; below that it would run off the paper.
    static QRectF printArea(const QRect &pageRect, int dpiX, int dpiY, const QSizeF &printable);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool moveByLine(QTextCursor &cursor, bool down, bool select) const;
    void moveByPage(bool down, bool select);
    void showMovedCursor(const QTextCursor &cursor, bool select);
    struct DeferredBuild;
    // Replaces the whole document by what read writes into the sink it is given.
    void loadDocument(const std::function<void(rtf::RtfSink &sink)> &read);
    std::size_t firstScreenEstimate(const DeferredBuild &build) const;
    bool fillsView() const;
    void setUpDocument(QTextDocument *document) const;
    void watchText(QTextDocument *document);
    void carryLayoutResolution(QTextDocument *document) const;
    void setCursorInPlace(const QTextCursor &cursor);
    void showCaretWithContext();

    std::unique_ptr<DeferredBuild> m_rest;    // what is still to be built after the paint
    QTimer m_completion;
    bool m_firstScreenFirst = true;
    int m_loads = 0;                          // documents loaded, to tell a stale request apart
    mutable QString m_text;                   // raw text of m_textOf
    mutable const QTextDocument *m_textOf = nullptr;
    mutable bool m_textStale = true;
};

} // namespace risala
