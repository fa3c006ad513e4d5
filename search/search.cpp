#include "search/search.h"

#include "content/staging.h"
#include "model/texts.h"
#include "reader/book.h"
#include "shell/skin/application.h"
#include "reader/arabickeyboard.h"
#include "shell/skin/messages.h"

#include <QKeyEvent>
#include <QMouseEvent>

Tsearchf *searchf = nullptr;

namespace {

bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Tsearchf::Tsearchf(QWidget *parent)
    : SkinnedWindow(true, parent)
{
    setupUi(this);
    // The window previews keys: it sees each key before the control that has the focus.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // The query box types in the program's own layout, Arabic from the start.
    risala::ArabicKeyboard::attach(Edit1);
}

Tsearchf::~Tsearchf()
{
    // The reader lives on after this window; it must not go down with it as a child.
    if (bookf)
        bookf->closeOver(this);
}

void Tsearchf::Label1Click()
{
    close();
}

void Tsearchf::Label2Click()
{
    minimizeApplication();
}

void Tsearchf::Label4MouseMove()
{
    setHandCursor();
}

void Tsearchf::Label4MouseLeave()
{
    setArrowCursor();
}

void Tsearchf::Button1Click()
{
    risala::fillSearchTitles(ser_titles);
    ListBox1->clear();
    const QString query = Edit1->text();
    const risala::BookSearch search(risala::ContentStore::instance(), RichEdit1->document());
    const risala::SearchOutcome outcome = search.run(query, ser_hits, ser_titles);

    // All rows in one go: a thousand single insertions would each update the view.
    ListBox1->setUpdatesEnabled(false);
    ListBox1->addItems(risala::resultRows(query, ser_hits, outcome.count));
    ListBox1->setUpdatesEnabled(true);

    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    if (outcome.tableFull)
        risala::showInformation(risala::tableFullMessage());
    else if (outcome.count == 0)
        risala::showInformation(risala::noResultsMessage());
}

void Tsearchf::ListBox1DblClick()
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = ListBox1->row(selected.first());
    // Row k was listed from entry k; the guard keeps any stray row off the table's end.
    if (row < 0 || row >= kHitTableSize)
        return;
    const Tser_table &hit = ser_hits[row];

    risala::ensureStagingDir();
    // The staged file stays: the reader's view now holds the hit's chapter.
    bookf->loadChapter(hit.chapter, risala::AfterLoad::Keep);
    hit_start = hit.sel_start;
    hit_length = hit.sel_length;
    hit_chapter = hit.chapter;
    bookf->placeCaret(hit_start);
    bookf->showOver(this);
}

void Tsearchf::FormClose()
{
    bookf->closeOver(this);
}

bool Tsearchf::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnterKey(event)) {
        // The key reaches the focused control first and then, unless it takes it, each
        // parent up to this window; the search runs once, when the key first arrives.
        // The window's own focus child is asked, not the application's focus widget,
        // which is nobody for a moment after a message box of the search has closed.
        QWidget *target = focusWidget() ? focusWidget() : this;
        // Both commands run inside Qt's delivery of the event: a failure is shown
        // here rather than thrown back through it (risala::runCommand).
        if (watched == target)
            risala::runCommand([this] { Button1Click(); });
        return false;  // the key goes on to the control
    }
    if (event->type() == QEvent::MouseButtonPress && watched == ListBox1->viewport()) {
        // A press on the blank area below the rows leaves the selected row selected, as
        // the first press of a double-click there must: the double-click opens that row.
        const auto *press = static_cast<QMouseEvent *>(event);
        if (!ListBox1->indexAt(press->position().toPoint()).isValid()) {
            ListBox1->setFocus(Qt::MouseFocusReason);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == ListBox1->viewport()) {
        // The list's own item signals fire only over a row; a double-click anywhere on
        // the list, below the rows too, opens the selected row.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            risala::runCommand([this] { ListBox1DblClick(); });
            return true;
        }
        return false;
    }
    return SkinnedWindow::eventFilter(watched, event);
}
