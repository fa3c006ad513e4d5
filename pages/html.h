#pragma once
// The information page window: one large panel showing an HTML page.

#include "shell/skin/skinnedwindow.h"
#include "ui_html.h"

class Thtmlf : public risala::SkinnedWindow, public Ui::Thtmlf {
    Q_OBJECT
public:
    explicit Thtmlf(QWidget *parent = nullptr);

    // Stages information page n (1..3), shows it modally and deletes the staged file
    // once the window has closed. A staging error or a navigation the view refuses
    // is thrown before the window is shown, and a staged file then stays.
    void openPage(int n);

public slots:
    void FormShow() override;
    void Label1Click();   // close and back zones
    void Label2Click();   // minimise
    void Label1MouseMove();
    void Label1MouseLeave();
};

extern Thtmlf *htmlf;
