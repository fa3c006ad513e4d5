#include "search/search.h"

Tsearchf *searchf = nullptr;

Tsearchf::Tsearchf(QWidget *parent) : SkinnedWindow(true, parent)
{
    setupUi(this);
    RichEdit1->hide();
}

void Tsearchf::Label1Click()
{
    close();
}

void Tsearchf::Label2Click()
{
    minimizeApplication();
}

void Tsearchf::Label4MouseMove()
{
    setHandCursor();
}

void Tsearchf::Label4MouseLeave()
{
    setArrowCursor();
}

void Tsearchf::Button1Click() {}
