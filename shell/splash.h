#pragma once
// The splash window: shown at start for three seconds (or until clicked), then again
// for a moment as the farewell before the program ends.

#include "shell/skin/skinnedwindow.h"
#include "ui_splash.h"

class Tsplashf : public risala::SkinnedWindow, public Ui::Tsplashf {
    Q_OBJECT
public:
    explicit Tsplashf(QWidget *parent = nullptr);

    bool exiting = false;   // true while the farewell is under way

    // A close request that reaches the splash itself ends the program at once.
    void done(int result) override;

public slots:
    void FormShow() override;
    void Timer1Timer();
    void Timer2Timer();
    void Image1Click();
};

extern Tsplashf *splashf;

namespace risala {
// Ends the program: every message loop, nested or not, returns.
void terminateApplication();
}
