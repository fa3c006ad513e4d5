#pragma once
// The search window: a query box, the search zone and the result list.

#include "shell/skin/skinnedwindow.h"
#include "ui_search.h"

#include <cstdint>

class Tsearchf : public SkinnedWindow, public Ui::Tsearchf {
    Q_OBJECT
public:
    explicit Tsearchf(QWidget *parent = nullptr);

    // The last opened search hit; the reader re-applies it every time it is shown.
    std::int32_t hit_start = 0;
    std::int32_t hit_length = 0;
    std::int32_t hit_chapter = 0;

public slots:
    void Label1Click();   // close
    void Label2Click();   // minimise
    void Label4MouseMove();
    void Label4MouseLeave();
    void Button1Click();  // run search
};

extern Tsearchf *searchf;
