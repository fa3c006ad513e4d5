#pragma once
// The reader: the table of contents, the find box and the chapter text, with find next,
// copy and print.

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

    const risala::LastHit *m_lastHit = nullptr;
    int m_rowAtPress = -1;
    bool m_loadPending = false;
};

extern Tbookf *bookf;
