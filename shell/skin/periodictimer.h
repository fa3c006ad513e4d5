#pragma once
// A window's periodic timer, laid out in the window's .ui like any other component.
// It is a hidden, zero-sized widget so that the layout file can hold it, its interval,
// its initial state and its binding.

#include <QTimer>
#include <QWidget>

namespace risala {

class PeriodicTimer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(bool active READ isActive WRITE setActive)
public:
    explicit PeriodicTimer(QWidget *parent = nullptr);

    int interval() const { return m_timer.interval(); }
    void setInterval(int ms);
    bool isActive() const { return m_active; }
    // Enabling (re)starts a full interval; disabling stops it.
    void setActive(bool on);

signals:
    void timeout();

private:
    QTimer m_timer;
    bool m_active = false;
};

} // namespace risala
