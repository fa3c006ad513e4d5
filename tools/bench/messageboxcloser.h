#pragma once
// Accepts every message box as soon as it is shown, so that a search that ends in an
// information box ("only the first 1000 results") can run unattended. Counts them.

#include <QObject>

namespace risala::bench {

class MessageBoxCloser : public QObject {
public:
    MessageBoxCloser();    // watches the whole application while it lives
    ~MessageBoxCloser() override;

    int closed() const { return m_closed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_closed = 0;
};

} // namespace risala::bench
