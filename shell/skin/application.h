#pragma once
// The application object: one handler for every failure that escapes an event handler.

#include <QApplication>

#include <functional>

namespace risala {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    // A failure thrown by any handler ends that command and is shown in the error box;
    // the program goes on in its message loop.
    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs a command handler that Qt calls from inside its own delivery of an input event
// (a zone's click, a key or double-click a window filters) and shows a failure in the
// error box right there, as Application::notify would. Qt's widget code is built
// without exceptions, so a failure unwinding through it would skip its clean-up and
// leak the event copies and guarded pointers it holds.
void runCommand(const std::function<void()> &handler);

} // namespace risala
