// risala-probe-start [--all-windows]: the program's own start-up (application object,
// the splash created, shown and painted), ending right after the splash picture's first
// paint; with --all-windows it goes on as the program does (bundled fonts, the other
// four windows) and ends once all five exist.

#include "platform/platform.h"
#include "shell/skin/application.h"
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace risala;

int main(int argc, char **argv)
{
    const bool allWindows = argc > 1 && std::strcmp(argv[1], "--all-windows") == 0;
    risala::platform::chooseDisplayPlatform();
    risala::platform::hideInstalledFonts();
    Application app(argc, argv);
    risala::setDesktopIdentity();
    if (!risala::showSplash()) {
        std::fputs("risala-probe-start: the splash did not paint\n", stderr);
        return 1;
    }
    if (allWindows)
        risala::createFontsAndOtherWindows();
    // Ended here, like the minimal program, without tearing anything down.
    std::fflush(nullptr);
    std::_Exit(0);
}
