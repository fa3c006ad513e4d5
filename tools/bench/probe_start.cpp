// risala-probe-start: the program's own start-up (application object, bundled fonts,
// the five windows, the splash shown), ending at the splash picture's first paint.

#include "tools/bench/firstpaint.h"

#include "platform/platform.h"
#include "shell/skin/application.h"
#include "shell/skin/fonts.h"
#include "shell/splash.h"
#include "shell/windows.h"

int main(int argc, char **argv)
{
    risala::platform::chooseDisplayPlatform();
    Application app(argc, argv);
    risala::registerBundledFonts();
    app.setFont(risala::windowFont());
    risala::createWindows();
    bench::ExitAfterFirstPaint exit(splashf->Image1);
    splashf->show();
    return app.exec();
}
