#include "reader/book.h"

Tbookf *bookf = nullptr;

Tbookf::Tbookf(QWidget *parent) : SkinnedWindow(true, parent)
{
    setupUi(this);
}

void Tbookf::FormShow()
{
    resize(800, 600);
}

void Tbookf::Label1Click()
{
    close();
}

void Tbookf::Label2Click()
{
    minimizeApplication();
}

void Tbookf::Label1MouseMove()
{
    setHandCursor();
}

void Tbookf::Label1MouseLeave()
{
    setArrowCursor();
}

void Tbookf::Label4MouseMove()
{
    setHandCursor();
}

void Tbookf::Label4MouseLeave()
{
    setArrowCursor();
}

void Tbookf::Button2Click() {}

void Tbookf::Label5Click() {}
