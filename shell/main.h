#pragma once
// The main menu: five picture buttons that open the reader, the search window and the
// three information pages, and the close, minimise and exit zones.

#include "shell/skin/skinnedwindow.h"
#include "ui_main.h"

class Tmainf : public risala::SkinnedWindow, public Ui::Tmainf {
    Q_OBJECT
public:
    explicit Tmainf(QWidget *parent = nullptr);

public slots:
    void Button1Click();   // Contents: the reader
    void Button2Click();   // Search
    void Button3Click();   // page 1
    void Button6Click();   // page 2
    void Button5Click();   // page 3
    void Label9Click();    // close and exit zones: the farewell
    void Label10Click();   // minimise
    void Label4MouseMove();
    void Label4MouseLeave();
    void Timer1Timer();
    void FormClose() override;
};

extern Tmainf *mainf;
