#pragma once
// Ends the process right after a widget's first paint: the start-up probes measure
// the way to the first picture on screen, not the way out.

#include <QObject>

namespace risala::bench {

class ExitAfterFirstPaint : public QObject {
public:
    explicit ExitAfterFirstPaint(QObject *watched);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace risala::bench
