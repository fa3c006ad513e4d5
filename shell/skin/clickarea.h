#pragma once
// A widget that reports clicks the way every skinned control counts them: a left press
// and its release both inside the widget. The second press of a double click starts
// nothing, so a double click runs its command once. The command behind the click runs
// inside Qt's mouse delivery, so its failure is shown there (risala::runCommand).

#include <QWidget>

namespace risala {

class ClickArea : public QWidget {
    Q_OBJECT
public:
    explicit ClickArea(QWidget *parent = nullptr);

    // Runs the command behind a click, as a completed left click does, through the
    // failure handler; for callers other than the mouse (assistive technology).
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    ulong m_pressTime = 0;   // the left press that may end in a click
    QPointF m_pressAt;
};

} // namespace risala
