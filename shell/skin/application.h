#pragma once
// The application object: one handler for every failure that escapes an event handler.

#include <QApplication>

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    // A failure thrown by any handler ends that command and is shown in the error box;
    // the program goes on in its message loop.
    bool notify(QObject *receiver, QEvent *event) override;
};
