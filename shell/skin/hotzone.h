#pragma once
// An invisible rectangle over a window's picture that acts as the button drawn there.

#include "shell/skin/clicktracker.h"

#include <QWidget>

class HotZone : public QWidget {
    Q_OBJECT
public:
    explicit HotZone(QWidget *parent = nullptr);

signals:
    void clicked();      // left press and release both over the zone; a double click counts once
    void mouseMoved();   // the pointer entered or moved over the zone
    void mouseLeft();    // the pointer left the zone

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    ClickTracker m_click;
};
