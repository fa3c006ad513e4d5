// The program's entry: create the five windows hidden, show the splash, run.

#include "platform/platform.h"
#include "skin/application.h"
#include "content/fonts/fonts.h"
#include "skin/messages.h"
#include "app/splash.h"
#include "app/windows.h"

#include <exception>

int main(int argc, char **argv)
{
    risala::platform::chooseDisplayPlatform();
    risala::Application app(argc, argv);
    try {
        risala::registerBundledFonts();
        app.setFont(risala::windowFont());
        risala::createWindows();
    } catch (const std::exception &e) {
        risala::showError(QString::fromUtf8(e.what()));
        return 1;
    }
    splashf->show();
    const int code = app.exec();
    risala::destroyWindows();
    return code;
}
