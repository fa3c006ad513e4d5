#include "shell/main.h"

#include "pages/html.h"
#include "reader/book.h"
#include "search/search.h"
#include "shell/splash.h"

Tmainf *mainf = nullptr;

Tmainf::Tmainf(QWidget *parent) : SkinnedWindow(true, parent)
{
    setupUi(this);
}

void Tmainf::Button1Click()
{
    bookf->exec();
}

void Tmainf::Button2Click()
{
    searchf->exec();
}

void Tmainf::Button3Click()
{
    htmlf->openPage(1);
}

void Tmainf::Button6Click()
{
    htmlf->openPage(2);
}

void Tmainf::Button5Click()
{
    htmlf->openPage(3);
}

void Tmainf::Label9Click()
{
    splashf->exiting = true;
    close();
}

void Tmainf::Label10Click()
{
    minimizeApplication();
}

void Tmainf::Label4MouseMove()
{
    setHandCursor();
}

void Tmainf::Label4MouseLeave()
{
    setArrowCursor();
}

void Tmainf::Timer1Timer()
{
    splashf->hide();
    splashf->Timer1->setActive(false);
    Timer1->setActive(false);
}

void Tmainf::FormClose()
{
    // The show clears `exiting`, so the flag is set after it.
    splashf->show();
    splashf->raise();
    splashf->activateWindow();
    splashf->exiting = true;
    splashf->Timer2->setActive(true);
}
