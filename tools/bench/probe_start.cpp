// risala-probe-start: the program's own start-up (application object, bundled fonts,
// the five windows, the splash shown), ending at the splash picture's first paint.

#include "tools/bench/firstpaint.h"

#include "platform/platform.h"
#include "skin/application.h"
#include "content/fonts/fonts.h"
#include "app/splash.h"
#include "app/windows.h"

using namespace risala;

int main(int argc, char **argv)
{
    risala::platform::chooseDisplayPlatform();
    Application app(argc, argv);
    risala::registerBundledFonts();
    app.setFont(risala::windowFont());
    risala::createWindows();
    risala::bench::ExitAfterFirstPaint exit(splashf->Image1);
    splashf->show();
    return app.exec();
}
