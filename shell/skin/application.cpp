#include "shell/skin/application.h"

#include "shell/skin/messages.h"

#include <exception>

namespace risala {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(risala::applicationTitle());
    setQuitOnLastWindowClosed(false);
}

namespace {

// Shows the failure being handled; call it from a catch block only.
void showCurrentFailure()
{
    try {
        throw;
    } catch (const std::exception &e) {
        risala::showError(QString::fromUtf8(e.what()));
    } catch (...) {
        risala::showError(QStringLiteral("Unknown failure"));
    }
}

} // namespace

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentFailure();
    }
    return false;
}

void runCommand(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        showCurrentFailure();
    }
}

} // namespace risala
