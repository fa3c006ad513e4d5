#include "shell/skin/clickarea.h"

#include "shell/skin/application.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

namespace risala {

namespace {

// A click that opens a window (the command runs a modal window's loop from inside the
// release) leaves the rest of a double click still to come, and that lands in the new
// window: on the reader's chapter list, under the menu's Contents zone, it would load a
// chapter nobody chose. The press and release that follow the opening press within the
// double-click interval and distance are therefore dropped anywhere outside the zone's
// own window.
class DoubleClickRest : public QObject {
public:
    static DoubleClickRest &instance()
    {
        static DoubleClickRest *rest = [] {
            auto *filter = new DoubleClickRest(qApp);
            qApp->installEventFilter(filter);
            return filter;
        }();
        return *rest;
    }

    void expect(QWidget *window, ulong pressTime, const QPointF &pressAt)
    {
        m_window = window;
        m_time = pressTime;
        m_at = pressAt;
        m_expecting = true;
    }

    void forget() { m_expecting = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (!m_expecting || !watched->isWidgetType()
            || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
                && type != QEvent::MouseButtonRelease))
            return false;
        if (static_cast<QWidget *>(watched)->window() == m_window)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QStyleHints *hints = QGuiApplication::styleHints();
        const bool inTime = mouse->timestamp() - m_time <= ulong(hints->mouseDoubleClickInterval());
        const bool near = (mouse->globalPosition() - m_at).manhattanLength() <= hints->mouseDoubleClickDistance();
        if (!inTime || !near) {
            m_expecting = false;
            return false;
        }
        if (type == QEvent::MouseButtonRelease)
            m_expecting = false;   // the double click is over
        return true;
    }

private:
    using QObject::QObject;

    QPointer<QWidget> m_window;
    ulong m_time = 0;
    QPointF m_at;
    bool m_expecting = false;
};

} // namespace

ClickArea::ClickArea(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    DoubleClickRest::instance();
}

void ClickArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressTime = event->timestamp();
        m_pressAt = event->globalPosition();
    }
    event->accept();
}

void ClickArea::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (!rect().contains(event->position().toPoint()))
        return;
    DoubleClickRest &rest = DoubleClickRest::instance();
    rest.expect(window(), m_pressTime, m_pressAt);
    click();
    rest.forget();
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
