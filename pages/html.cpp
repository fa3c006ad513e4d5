#include "pages/html.h"

#include "content/store.h"

#include <QFile>

Thtmlf *htmlf = nullptr;

Thtmlf::Thtmlf(QWidget *parent) : SkinnedWindow(true, parent)
{
    setupUi(this);
}

void Thtmlf::openPage(int n)
{
    risala::ensureStagingDir();
    QString staged;
    {
        // Another running copy may be staging the same file: keep it off until the
        // view has read the page. The view keeps the bytes it read, so the lock is
        // not held while the window is up.
        risala::StagingLock lock;
        staged = risala::ContentStore::instance().stagePage(n);
        WebBrowser1->navigate(staged);
    }
    exec();
    risala::StagingLock lock;
    QFile::remove(staged);   // a file that cannot be deleted stays, unreported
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
