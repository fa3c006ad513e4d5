// risala-probe-minimal: the least a Qt program does to show the splash picture: one
// frameless 550 x 315 window with a JPEG decoded by Qt, ending at its first paint. It
// sees the same fonts as the program: the installed ones hidden from Qt's font system.

#include "platform/platform.h"
#include "tools/bench/firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

using namespace risala;

int main(int argc, char **argv)
{
    risala::platform::hideInstalledFonts();
    QApplication app(argc, argv);
    QLabel window(nullptr, Qt::FramelessWindowHint);
    window.setPixmap(QPixmap(QStringLiteral(":/splash.jpg")));
    window.setFixedSize(550, 315);
    risala::bench::ExitAfterFirstPaint exit(&window);
    window.show();
    return app.exec();
}
