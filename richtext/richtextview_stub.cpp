// Placeholder implementation, replaced by the real view.
#include "richtext/richtextview.h"
RichTextView::RichTextView(QWidget *parent) : QTextEdit(parent) { setReadOnly(true); }
void RichTextView::loadFromFile(const QString &) {}
QString RichTextView::text() const { return document()->toRawText(); }
int RichTextView::textLength() const { return int(text().size()); }
int RichTextView::selStart() const { return textCursor().selectionStart(); }
void RichTextView::setSelStart(int) {}
int RichTextView::selLength() const { return 0; }
void RichTextView::setSelLength(int) {}
int RichTextView::find(const QString &, int, int) const { return -1; }
void RichTextView::scrollCaretIntoView() {}
void RichTextView::takeFocus() { setFocus(); }
void RichTextView::copySelection() {}
void RichTextView::print(const QRect &, const QString &) {}
