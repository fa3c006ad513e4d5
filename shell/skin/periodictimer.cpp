#include "shell/skin/periodictimer.h"

namespace risala {

PeriodicTimer::PeriodicTimer(QWidget *parent) : QWidget(parent)
{
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_timer.setSingleShot(false);
    // Qt's default coarse timers may fire up to 5 % early; the sequence's intervals are
    // lower bounds (the farewell's 1.5 s must end before a re-armed 3 s could fire).
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PeriodicTimer::timeout);
}

void PeriodicTimer::setInterval(int ms)
{
    m_timer.setInterval(ms);
    if (m_active)
        m_timer.start();
}

void PeriodicTimer::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace risala
