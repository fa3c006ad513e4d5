#pragma once
// The search window: a query box, the search zone and the result list. A search lists
// every occurrence in the book; double-clicking a row opens the reader on that hit.

#include "search/booksearch.h"
#include "shell/skin/skinnedwindow.h"
#include "ui_search.h"

#include <cstdint>

namespace risala {
class ContentStore;
}

class Tsearchf : public SkinnedWindow, public Ui::Tsearchf {
    Q_OBJECT
public:
    explicit Tsearchf(QWidget *parent = nullptr);
    ~Tsearchf() override;

    // The last opened search hit; the reader re-applies it every time it is shown.
    std::int32_t hit_start = 0;
    std::int32_t hit_length = 0;
    std::int32_t hit_chapter = 0;

    // Where chapters come from; the program's own resources unless a test gives others.
    void setContentStore(const risala::ContentStore &store) { m_store = &store; }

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

private:
    void showReaderOnHit();
    void attachReader();
    void detachReader();

    const risala::ContentStore *m_store;
};

extern Tsearchf *searchf;
