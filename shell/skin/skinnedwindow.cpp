#include "shell/skin/skinnedwindow.h"

#include "shell/skin/messages.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace risala {

SkinnedWindow::SkinnedWindow(bool stayOnTop, QWidget *parent) : QDialog(parent)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(risala::applicationTitle());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // Windows are created once and only hidden; none has a size grip.
    setSizeGripEnabled(false);
}

QPoint SkinnedWindow::centredPosition(const QSize &screen, const QSize &window)
{
    // Integer division truncates toward zero, as the placement rule asks.
    const int left = (screen.width() - window.width()) / 2;
    const int top = (screen.height() - window.height()) / 2;
    return QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

void SkinnedWindow::placeAtFirstShowing()
{
    if (m_placed)
        return;
    m_placed = true;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.topLeft() + centredPosition(area.size(), size()));
}

void SkinnedWindow::setVisible(bool visible)
{
    // The show step and the first placement run before the window is mapped. A window
    // moved while it is being mapped (from its show event) can leave Qt's record of its
    // position at (0,0) while the window manager puts it elsewhere, and menus and message
    // boxes placed from that record then open away from the window. The window system
    // restoring an iconified window does not come through here: the show step belongs
    // only to the program's own hidden-to-shown change.
    if (visible && !isVisible()) {
        // The window system knows each window by its name as its role: all of them carry
        // the program's title, and the role is what tells them apart there.
        if (windowRole().isEmpty())
            setWindowRole(objectName());
        FormShow();
        placeAtFirstShowing();
    }
    QDialog::setVisible(visible);
}

void SkinnedWindow::hideEvent(QHideEvent *event)
{
    // A zone that closes or minimises the window hides it under the pointer, so the
    // zone never sees the pointer leave: the window comes back with the default
    // pointer, and a zone under the pointer then sets the hand again as it is entered.
    setArrowCursor();
    QDialog::hideEvent(event);
}

void SkinnedWindow::done(int result)
{
    if (m_closing)
        return;
    m_closing = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_closing};
    if (isVisible())
        FormClose();
    QDialog::done(result);
}

void SkinnedWindow::keyPressEvent(QKeyEvent *event)
{
    // No key closes a window: QDialog would reject on Escape.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SkinnedWindow::setHandCursor()
{
    setCursor(Qt::PointingHandCursor);
}

void SkinnedWindow::setArrowCursor()
{
    setCursor(Qt::ArrowCursor);
}

static bool s_restoring = false;
// The window the user was working in when the program went to the task bar; it is the
// one active again when the program comes back, whichever window the restore reached.
static QPointer<QWidget> s_activeAtMinimize;
static QDeadlineTimer s_restoredUntil;

void SkinnedWindow::minimizeApplication()
{
    s_activeAtMinimize = QApplication::activeWindow();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<SkinnedWindow *>(w) && w->isVisible())
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
    }
}

void SkinnedWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || s_restoring)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
    if (!wasMinimized || (windowState() & Qt::WindowMinimized))
        return;
    // One window came back: bring the others back with it, keeping their stacking.
    s_restoring = true;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != this && qobject_cast<SkinnedWindow *>(w) && w->isVisible()
            && (w->windowState() & Qt::WindowMinimized)) {
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        }
    }
    s_restoring = false;
    if (!s_activeAtMinimize || !s_activeAtMinimize->isVisible())
        s_activeAtMinimize = this;
    s_restoredUntil.setRemainingTime(1000);
    s_activeAtMinimize->raise();
    s_activeAtMinimize->activateWindow();
}

bool SkinnedWindow::event(QEvent *event)
{
    // The window manager gives the keyboard to the window the restore came through,
    // also after the program has asked for another: for a moment after a restore, the
    // window that was active takes it back.
    if (event->type() == QEvent::WindowActivate && s_activeAtMinimize) {
        QWidget *active = s_activeAtMinimize;
        if (s_restoredUntil.hasExpired() || !active->isVisible())
            s_activeAtMinimize.clear();
        else if (active != this)
            active->activateWindow();
    }
    return QDialog::event(event);
}

} // namespace risala
