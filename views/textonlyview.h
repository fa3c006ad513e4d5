#pragma once
// The search window's hidden view: a control of the window's layout that is never
// shown and holds a chapter only as its raw text. It loads, counts and finds exactly as
// the reader's view does, without building or laying out a document.

#include "rtf/textonlydocument.h"

#include <QWidget>

namespace risala {

class TextOnlyView : public QWidget {
    Q_OBJECT
public:
    explicit TextOnlyView(QWidget *parent = nullptr) : QWidget(parent) { hide(); }

    rtf::TextOnlyDocument &document() { return m_document; }

private:
    rtf::TextOnlyDocument m_document;
};

} // namespace risala
