#pragma once
// The size of the text a read-only text view shows, for reading comfort. Ctrl+plus
// (or Ctrl+=), Ctrl+minus and Ctrl+0, pressed anywhere in the view's window, and
// Ctrl+wheel over the text step it between 80 % and 250 % and back to 100 %.
//
//   risala::TextZoom::attach(RichEdit1);   // once, when the window is built
//
// Only the view's layout changes: its document is laid out for a resolution that many
// percent above the screen's, as Qt lays a document out for a printer, so every point
// size (the document's own, headings and notes included), line height, paragraph
// spacing and list indent grows with it and the lines wrap anew, while the document's
// formats, which copying and printing read, stay as they are. Left and right paragraph
// indents are pixels that Qt's layout leaves unscaled. The caret and the selection stay
// where they are, and in view. The size lasts as long as the view; nothing is saved.
// A view that replaces its document carries the layout resolution over to the new one
// (RichTextView does at every load); a view that refills its document keeps it anyway.

#include <QList>
#include <QObject>
#include <QPointer>

class QTextEdit;

namespace risala {

class TextZoom : public QObject {
    Q_OBJECT
public:
    // Gives view a text size of its own, at 100 %; the zoom belongs to the view.
    static TextZoom *attach(QTextEdit *view);

    // The sizes a step goes through, in per cent of the document's own.
    static const QList<int> &steps();

    int percent() const { return steps().at(m_step); }
    void zoomIn();    // one step larger, up to the largest
    void zoomOut();   // one step smaller, down to the smallest
    void reset();     // the document's own size

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TextZoom(QTextEdit *view);
    void setStep(int step);

    QPointer<QTextEdit> m_view;
    int m_step;
    int m_wheel = 0;   // wheel turns not yet a whole step
};

} // namespace risala
