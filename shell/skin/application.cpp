#include "shell/skin/application.h"

#include "shell/skin/messages.h"

#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(risala::applicationTitle());
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        risala::showError(QString::fromUtf8(e.what()));
    } catch (...) {
        risala::showError(QStringLiteral("Unknown failure"));
    }
    return false;
}
