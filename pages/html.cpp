#include "pages/html.h"

Thtmlf *htmlf = nullptr;

Thtmlf::Thtmlf(QWidget *parent) : SkinnedWindow(true, parent)
{
    setupUi(this);
}

void Thtmlf::openPage(int)
{
    exec();
}

void Thtmlf::FormShow()
{
    resize(800, 600);
}

void Thtmlf::Label1Click()
{
    close();
}

void Thtmlf::Label2Click()
{
    minimizeApplication();
}

void Thtmlf::Label1MouseMove()
{
    setHandCursor();
}

void Thtmlf::Label1MouseLeave()
{
    setArrowCursor();
}
