#include "tools/bench/messageboxcloser.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

using namespace risala;

namespace risala::bench {

MessageBoxCloser::MessageBoxCloser()
{
    qApp->installEventFilter(this);
}

MessageBoxCloser::~MessageBoxCloser()
{
    qApp->removeEventFilter(this);
}

bool MessageBoxCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            // Queued: the box's own loop, which starts right after the show, runs it.
            QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
            ++m_closed;
        }
    }
    return false;
}

} // namespace risala::bench
