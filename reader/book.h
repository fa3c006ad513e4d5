#pragma once
// The reader: the table of contents, the find box and the chapter text.

#include "shell/skin/skinnedwindow.h"
#include "ui_book.h"

class Tbookf : public SkinnedWindow, public Ui::Tbookf {
    Q_OBJECT
public:
    explicit Tbookf(QWidget *parent = nullptr);

public slots:
    void FormShow() override;
    void Label1Click();   // close and back zones
    void Label2Click();   // minimise
    void Label1MouseMove();
    void Label1MouseLeave();
    void Label4MouseMove();
    void Label4MouseLeave();
    void Button2Click();  // find next
    void Label5Click();   // print
};

extern Tbookf *bookf;
