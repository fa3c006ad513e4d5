#include "tools/bench/firstpaint.h"

#include <QEvent>

#include <cstdio>
#include <cstdlib>

namespace risala::bench {

ExitAfterFirstPaint::ExitAfterFirstPaint(QObject *watched) : QObject(watched)
{
    watched->installEventFilter(this);
}

bool ExitAfterFirstPaint::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // Queued, so that the paint itself (and the flush of the window that follows
        // it) completes first.
        QMetaObject::invokeMethod(
            this, [] { std::fflush(nullptr); std::_Exit(0); }, Qt::QueuedConnection);
    }
    return false;
}

} // namespace risala::bench
