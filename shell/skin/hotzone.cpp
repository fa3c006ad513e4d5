#include "shell/skin/hotzone.h"

#include "shell/skin/application.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// Assistive technology sees a zone as the button drawn under it, named by its caption.
QAccessibleInterface *accessibleHotZone(const QString &className, QObject *object)
{
    if (className == QLatin1String("HotZone") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Button);
    return nullptr;
}

} // namespace

HotZone::HotZone(QWidget *parent) : QWidget(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleHotZone);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void HotZone::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    emit mouseMoved();
}

void HotZone::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit mouseLeft();
}

void HotZone::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseMoved();
}

void HotZone::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    event->accept();
}

void HotZone::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The command behind the zone runs inside this mouse event: its failure is shown
    // here, not thrown back through Qt's mouse delivery.
    if (m_click.release(event, rect()))
        risala::runCommand([this] { emit clicked(); });
}

void HotZone::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_click.doubleClick();
    event->accept();
}
