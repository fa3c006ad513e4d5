#include "platform/platform.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace risala::platform {

void enterTopmostBand()
{
    // X11 has no owner window whose band the others inherit, so each window carries the
    // stay-on-top hint itself (the window manager keeps it above other clients).
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        if (w->windowFlags() & Qt::WindowStaysOnTopHint)
            continue;
        const Qt::WindowFlags flags = w->windowFlags() | Qt::WindowStaysOnTopHint;
        // setWindowFlags() would recreate the window and hide it if shown; instead the
        // widget is told without the window system, and an existing native window is
        // told directly (xcb updates _NET_WM_STATE in place, mapped or not).
        w->overrideWindowFlags(flags);
        if (QWindow *native = w->windowHandle())
            native->setFlags(flags);
    }
}

} // namespace risala::platform
