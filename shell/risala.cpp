// The program's entry: the application object, then the start (the splash first) and
// the message loop.

#include "shell/startup.h"
#include "platform/platform.h"
#include "shell/skin/application.h"

int main(int argc, char **argv)
{
    risala::platform::chooseDisplayPlatform();
    risala::platform::hideInstalledFonts();
    risala::Application app(argc, argv);
    risala::setDesktopIdentity();
    return risala::runProgram();
}
