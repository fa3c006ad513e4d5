#include "pages/html.h"

#include "content/staging.h"
#include "views/textzoom.h"

Thtmlf *htmlf = nullptr;

Thtmlf::Thtmlf(QWidget *parent) : SkinnedWindow(true, parent)
{
    setupUi(this);
    // The page text can be shown larger; the size stays from page to page.
    risala::TextZoom::attach(WebBrowser1);
}

void Thtmlf::openPage(int n)
{
    risala::ensureStagingDir();
    // The view keeps the bytes it is handed, and reads the page's pictures from the
    // staging directory it was staged in, so the lock is not held while the window is
    // up; the page file stays until the window has closed, and is then deleted from that
    // directory.
    const risala::StagedEntry staged = risala::stagePageAndLoad(
        risala::ContentStore::instance(), n,
        [this](const QString &path, const QByteArray &bytes,
               const std::shared_ptr<const risala::platform::FileDescriptor> &folder) {
            WebBrowser1->navigate(path, bytes, folder);
        },
        risala::AfterLoad::Keep);
    exec();
    risala::deleteStagedFile(staged);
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
