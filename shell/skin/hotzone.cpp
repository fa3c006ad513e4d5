#include "shell/skin/hotzone.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>

namespace risala {

namespace {

// Whether a pointer click could reach the zone now: it is shown and enabled, and no
// modal window other than its own blocks its window.
bool reachable(const QWidget *zone)
{
    if (!zone->isVisible() || !zone->isEnabled())
        return false;
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == zone->window();
}

// Assistive technology sees a zone as the button drawn under it, named by its caption,
// and can press it. A press runs what a click runs, and only where a click could, but
// queued: the accessibility call returns at once, although the command may open a
// modal window whose event loop runs until that window closes.
class AccessibleHotZone : public QAccessibleWidget {
public:
    explicit AccessibleHotZone(HotZone *zone) : QAccessibleWidget(zone, QAccessible::Button) {}

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        auto *zone = static_cast<HotZone *>(widget());
        QMetaObject::invokeMethod(
            zone,
            [zone] {
                if (reachable(zone))
                    zone->click();
            },
            Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *accessibleHotZone(const QString &className, QObject *object)
{
    if (className == QLatin1String("risala::HotZone") && object && object->isWidgetType())
        return new AccessibleHotZone(static_cast<HotZone *>(object));
    return nullptr;
}

} // namespace

HotZone::HotZone(QWidget *parent) : ClickArea(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleHotZone);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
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
