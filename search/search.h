#pragma once
// The search window: a query box, the search zone and the result list. A search lists
// every occurrence in the book; double-clicking a row opens the reader on that hit.

#include "model/booksearch.h"
#include "model/lasthit.h"
#include "shell/skin/skinnedwindow.h"
#include "ui_search.h"

// The window holds the last opened hit (hit_start, hit_length, hit_chapter).
class Tsearchf : public risala::SkinnedWindow, public Ui::Tsearchf, public risala::LastHit {
    Q_OBJECT
public:
    explicit Tsearchf(QWidget *parent = nullptr);
    ~Tsearchf() override;

public slots:
    void Label1Click();   // close
    void Label2Click();   // minimise
    void Label4MouseMove();
    void Label4MouseLeave();
    void Button1Click();  // run search (also Enter anywhere in the window)
    void ListBox1DblClick();  // open the selected hit in the reader
    void FormClose() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern Tsearchf *searchf;
