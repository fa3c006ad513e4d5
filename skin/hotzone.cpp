/*
 * Turns the pointer entering, moving over and leaving an undecorated click area into two signals,
 * and has Qt's accessibility layer report such an area as a button.
 */
#include "skin/hotzone.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace risala {

namespace {

// Assistive technology sees a zone as the button drawn under it, named by its caption.
QAccessibleInterface *accessibleHotZone(const QString &className, QObject *object)
{
    if (className == QLatin1String("risala::HotZone") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Button);
    // Null lets Qt go on to its other factories.
    return nullptr;
}

} // namespace

HotZone::HotZone(QWidget *parent) : ClickArea(parent)
{
    // The static's initialiser runs once, so the factory is installed with the first zone only.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleHotZone);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    // Without tracking, Qt sends moves only while a mouse button is held.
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

} // namespace risala
