#include "shell/skin/hotzone.h"

#include <QMouseEvent>

HotZone::HotZone(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setAccessibleDescription(QString());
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
    if (m_click.release(event, rect()))
        emit clicked();
}

void HotZone::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_click.doubleClick();
    event->accept();
}
