#pragma once
// How the skinned windows count a click: a left press and its release both inside the
// widget. The second press of a double click starts nothing, so a double click runs its
// command once.

#include <QMouseEvent>
#include <QRect>

class ClickTracker {
public:
    void press(const QMouseEvent *event)
    {
        if (event->button() == Qt::LeftButton)
            m_pressed = true;
    }
    // True when this release completes a click inside `area`.
    bool release(const QMouseEvent *event, const QRect &area)
    {
        if (event->button() != Qt::LeftButton || !m_pressed)
            return false;
        m_pressed = false;
        return area.contains(event->position().toPoint());
    }
    void doubleClick() { m_pressed = false; }

private:
    bool m_pressed = false;
};
