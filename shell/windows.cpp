#include "shell/windows.h"

#include "pages/html.h"
#include "reader/book.h"
#include "search/search.h"
#include "shell/main.h"
#include "shell/splash.h"

namespace risala {

void createWindows()
{
    splashf = new Tsplashf;
    mainf = new Tmainf;
    bookf = new Tbookf;
    searchf = new Tsearchf;
    htmlf = new Thtmlf;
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
