#include "shell/skin/clickarea.h"

#include "shell/skin/application.h"

#include <QMouseEvent>

namespace risala {

ClickArea::ClickArea(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ClickArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void ClickArea::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (rect().contains(event->position().toPoint()))
        click();
}

void ClickArea::click()
{
    risala::runCommand([this] { emit clicked(); });
}

void ClickArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressed = false;
    event->accept();
}

} // namespace risala
