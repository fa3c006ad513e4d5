#include "shell/splash.h"

#include "shell/main.h"

#include <QCoreApplication>

Tsplashf *splashf = nullptr;

void risala::terminateApplication()
{
    // exit() ends the nested modal loops as well as the main loop, without asking
    // the windows to close (which would run their close steps).
    QCoreApplication::exit(0);
}

Tsplashf::Tsplashf(QWidget *parent) : SkinnedWindow(false, parent)
{
    setupUi(this);
}

void Tsplashf::FormShow()
{
    exiting = false;
    Timer1->setActive(true);
}

void Tsplashf::Timer1Timer()
{
    mainf->Timer1->setActive(true);
    mainf->exec();
}

void Tsplashf::Image1Click()
{
    if (exiting) {
        risala::terminateApplication();
        return;
    }
    Timer1->setActive(false);
    mainf->exec();
}

void Tsplashf::Timer2Timer()
{
    Timer2->setActive(false);
    risala::terminateApplication();
}

void Tsplashf::done(int result)
{
    SkinnedWindow::done(result);
    risala::terminateApplication();
}
