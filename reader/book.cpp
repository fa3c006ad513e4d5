#include "reader/book.h"

#include "model/texts.h"
#include "platform/platform.h"
#include "reader/arabickeyboard.h"
#include "shell/skin/messages.h"
#include "views/textzoom.h"

#include <QKeyEvent>
#include <QSignalBlocker>

Tbookf *bookf = nullptr;

Tbookf::Tbookf(QWidget *parent) : SkinnedWindow(true, parent)
{
    setupUi(this);
    // Key preview: the window sees every key before the control that has the focus.
    installEventFilter(this);
    for (QWidget *control : {static_cast<QWidget *>(ListBox1), static_cast<QWidget *>(RichEdit1),
                             static_cast<QWidget *>(Edit1)})
        control->installEventFilter(this);
    // Which row a click started on tells a click on the selected title from one that
    // changes the selection.
    ListBox1->viewport()->installEventFilter(this);
    // The chapter text can be shown larger, from anywhere in the window.
    risala::TextZoom::attach(RichEdit1);
    FormCreate();
}

void Tbookf::FormCreate()
{
    // Text typed into the find boxes is Arabic from the start.
    risala::ArabicKeyboard::attach(Edit1);
    risala::ArabicKeyboard::instance().setArabic(true);
}

void Tbookf::FormShow()
{
    resize(800, 600);
    Edit1->clear();
    const risala::LastHit hit = m_lastHit ? *m_lastHit : risala::LastHit{};
    {
        // Re-selecting the last opened hit's title is not a click: nothing is loaded.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->setCurrentRow(hit.hit_chapter - 1);
    }
    RichEdit1->takeFocus();
    // The selection start stays where it is; only the hit's length is re-applied.
    RichEdit1->setSelLength(hit.hit_length);
    RichEdit1->scrollCaretIntoView();
    risala::platform::enterTopmostBand();
}

bool Tbookf::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == this && type == QEvent::Hide && parentWidget()) {
        // Hidden, the reader is a window of its own again. Changing the parent while the
        // window is still being hidden would recreate it in the middle of that; it is
        // done as soon as the hide is over.
        QMetaObject::invokeMethod(
            this, [this] { if (!isVisible()) leaveParentWindow(); }, Qt::QueuedConnection);
    }
    if (watched == ListBox1->viewport()) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            m_rowAtPress = ListBox1->currentRow();
        return false;
    }
    if (type == QEvent::KeyPress) {
        // A key the focused control ignores travels on to the window; it was previewed
        // already, when it reached the control.
        const bool propagated = watched == this && focusWidget() && focusWidget() != this;
        if (!propagated)
            FormKeyDown(static_cast<QKeyEvent *>(event));
    }
    // Nothing is swallowed: the focused control still gets every key.
    return false;
}

void Tbookf::FormKeyDown(QKeyEvent *event)
{
    // Only the key code counts: main or keypad Enter, whatever modifiers are held.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        findNext();
}

void Tbookf::ListBox1RowChanged()
{
    // A selection moved by the keyboard loads at once; one moved by a mouse press loads
    // here too, and the click that ends it then loads nothing more.
    loadSelectedChapterSoon();
}

void Tbookf::ListBox1ItemClicked()
{
    // A click on the title that was already selected changed nothing, so it loads here.
    if (ListBox1->currentRow() == m_rowAtPress)
        loadSelectedChapterSoon();
}

void Tbookf::loadSelectedChapterSoon()
{
    // Loading runs after the list has finished handling its event: a failure then
    // unwinds only our own code on its way to the error box, never the list's.
    if (m_loadPending)
        return;
    m_loadPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_loadPending = false;
            ListBox1Click();
        },
        Qt::QueuedConnection);
}

void Tbookf::ListBox1Click()
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    const int chapter = ListBox1->row(selected.first()) + 1;
    risala::ensureStagingDir();
    loadChapter(chapter, risala::AfterLoad::Delete);
    RichEdit1->scrollCaretIntoView();
}

void Tbookf::loadChapter(int chapter, risala::AfterLoad after)
{
    risala::stageChapterAndLoad(
        risala::ContentStore::instance(), chapter,
        [this](const QString &, const QByteArray &bytes) { RichEdit1->loadFromBytes(bytes); },
        after);
}

void Tbookf::placeCaret(int position)
{
    RichEdit1->setSelStart(position);
}

void Tbookf::showOver(QWidget *window)
{
    if (isVisible()) {
        // The show step runs only on a hidden-to-shown change; a reader that is still up
        // must re-apply the new hit all the same.
        FormShow();
        raise();
        activateWindow();
        return;
    }
    // While a window is shown modally, Qt takes input only in it and its own child
    // windows, so the reader opened over it becomes one of them until it is hidden.
    if (window->isVisible() && parentWidget() != window)
        setParent(window, windowFlags());
    show();
}

void Tbookf::closeOver(QWidget *window)
{
    // Once that window's modal showing ends, the menu's would block the reader.
    if (parentWidget() != window)
        return;
    if (isVisible())
        close();
    leaveParentWindow();
}

void Tbookf::leaveParentWindow()
{
    if (parentWidget())
        setParent(nullptr, windowFlags());
}

void Tbookf::findNext()
{
    const QString query = Edit1->text();
    const int start = RichEdit1->selLength() != 0 ? RichEdit1->selStart() + RichEdit1->selLength() : 0;
    const int range = RichEdit1->textLength() - start;
    // An empty query finds nothing.
    const int found = query.isEmpty() ? -1 : RichEdit1->find(query, start, range);
    if (found < 0) {
        risala::showInformation(risala::noResultsMessage());
        return;
    }
    RichEdit1->takeFocus();
    RichEdit1->setSelStart(found);
    RichEdit1->scrollCaretIntoView();
    RichEdit1->setSelLength(int(query.size()));
}

void Tbookf::Button2Click()
{
    findNext();
}

void Tbookf::N1Click()
{
    RichEdit1->copySelection();
}

void Tbookf::RichEdit1ContextPopup(const QPoint &pos)
{
    PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(pos));
}

void Tbookf::Label5Click()
{
    // Left 100, top 100, right 4300, bottom 6400, in the printer's own pixels (the view
    // takes right and bottom as left + width and top + height).
    RichEdit1->print(QRect(100, 100, 4200, 6300), QStringLiteral("print"));
}

void Tbookf::Label1Click()
{
    close();
}

void Tbookf::Label2Click()
{
    minimizeApplication();
}

void Tbookf::Label1MouseMove()
{
    setHandCursor();
}

void Tbookf::Label1MouseLeave()
{
    setArrowCursor();
}

void Tbookf::Label4MouseMove()
{
    setHandCursor();
}

void Tbookf::Label4MouseLeave()
{
    setArrowCursor();
}
