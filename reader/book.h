#pragma once
// The reader: the table of contents, the find box and the chapter text, with find next,
// copy and print.

#include "content/staging.h"
#include "model/lasthit.h"
#include "shell/skin/skinnedwindow.h"
#include "ui_book.h"

class QKeyEvent;

class Tbookf : public risala::SkinnedWindow, public Ui::Tbookf {
    Q_OBJECT
public:
    explicit Tbookf(QWidget *parent = nullptr);

    // The search hit the show step re-applies: the search window's, given once all
    // windows exist (none before: the show step then selects nothing).
    void setLastHit(const risala::LastHit *hit) { m_lastHit = hit; }

    // What another window asks of the reader to open it on a place of the book.
    // Stages chapter n (1..9) and loads it into the view, keeping or deleting the staged
    // file as `after` says; the caret goes to the start, nothing is selected or scrolled.
    void loadChapter(int chapter, risala::AfterLoad after);
    // A bare caret at a position of the chapter text.
    void placeCaret(int position);
    // Shows the reader over `window`; a reader already shown re-applies the hit record and
    // comes to the front. Over a window shown modally, the reader takes input as that
    // window's own child window until it is hidden.
    void showOver(QWidget *window);
    // Closes the reader if it was shown over `window`, which is closing or going away:
    // the reader cannot outlive the window it was opened over.
    void closeOver(QWidget *window);

public slots:
    void FormCreate();      // once, from the constructor
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event);   // every key, before the focused control
    void ListBox1Click();   // load the selected chapter
    void Label1Click();     // close and back zones
    void Label2Click();     // minimise
    void Label1MouseMove();
    void Label1MouseLeave();
    void Label4MouseMove();
    void Label4MouseLeave();
    void Button2Click();    // find next
    void N1Click();         // copy
    void Label5Click();     // print

    // The chapter list's signals, turned into one ListBox1Click per user action.
    void ListBox1RowChanged();
    void ListBox1ItemClicked();
    // The text view's context menu.
    void RichEdit1ContextPopup(const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void findNext();
    void loadSelectedChapterSoon();
    void leaveParentWindow();

    const risala::LastHit *m_lastHit = nullptr;
    int m_rowAtPress = -1;
    bool m_loadPending = false;
};

extern Tbookf *bookf;
