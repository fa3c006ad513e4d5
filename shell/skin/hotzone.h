#pragma once
// An invisible rectangle over a window's picture that acts as the button drawn there.

#include "shell/skin/clickarea.h"

namespace risala {

class HotZone : public ClickArea {
    Q_OBJECT
public:
    explicit HotZone(QWidget *parent = nullptr);

signals:
    void mouseMoved();   // the pointer entered or moved over the zone
    void mouseLeft();    // the pointer left the zone

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};

} // namespace risala
