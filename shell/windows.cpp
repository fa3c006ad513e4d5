#include "shell/windows.h"

#include "pages/html.h"
#include "reader/book.h"
#include "search/search.h"
#include "shell/main.h"
#include "shell/splash.h"

namespace risala {

void createWindows()
{
    createSplash();
    createOtherWindows();
}

void createSplash()
{
    splashf = new Tsplashf;
}

void createOtherWindows()
{
    mainf = new Tmainf;
    bookf = new Tbookf;
    searchf = new Tsearchf;
    htmlf = new Thtmlf;
    // The reader is created before the search window; it re-applies the search
    // window's last opened hit from now on.
    bookf->setLastHit(searchf);
}

void destroyWindows()
{
    delete htmlf;
    htmlf = nullptr;
    delete searchf;
    searchf = nullptr;
    delete bookf;
    bookf = nullptr;
    delete mainf;
    mainf = nullptr;
    delete splashf;
    splashf = nullptr;
}

} // namespace risala
