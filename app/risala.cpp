// The program's entry: create the five windows hidden, show the splash, run.

#include "platform/platform.h"
#include "skin/application.h"
#include "content/fonts/fonts.h"
#include "skin/messages.h"
#include "app/splash.h"
#include "app/windows.h"

#include <QIcon>

#include <exception>

int main(int argc, char **argv)
{
    risala::platform::chooseDisplayPlatform();
    risala::Application app(argc, argv);
    // How the desktop recognises the program: every window and message box carries its
    // icon, and a dock or task bar matches the windows to the desktop entry
    // (org.risala.Risala.desktop) by their class, which Qt takes from the application
    // name (the program's title, "risala") and the entry names in StartupWMClass.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ART/ICON.PNG")));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.risala.Risala"));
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
