#pragma once
// A view the size of the reader's (711 x 308, right to left), shown, and the staging
// and loading of a chapter into it as a chapter click does them.

#include "views/richtextview.h"

#include <QSizeF>

namespace risala::bench {

constexpr int kViewWidth = 711;
constexpr int kViewHeight = 308;

// Shows view at the reader's size and direction.
void showAsReaderView(QTextEdit &view);

// Stages chapter n and loads it into view, holding the staging lock meanwhile.
void stageAndLoad(RichTextView &view, int n);

// Lays the view's whole document out at the width the view gives it (a reader's view
// builds all of it first) and returns its size.
QSizeF layOut(QTextEdit &view);

} // namespace risala::bench
