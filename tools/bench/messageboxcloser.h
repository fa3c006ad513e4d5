#pragma once
// Accepts every message box as soon as it is up, so that a search that ends in an
// information box ("only the first 1000 results") can run unattended. Counts them.

#include "shell/skin/messages.h"

namespace risala::bench {

class MessageBoxCloser {
public:
    MessageBoxCloser();    // answers the program's boxes while it lives
    ~MessageBoxCloser();
    MessageBoxCloser(const MessageBoxCloser &) = delete;
    MessageBoxCloser &operator=(const MessageBoxCloser &) = delete;

    int closed() const { return m_closed; }

private:
    MessageBoxAnswer m_before;
    int m_closed = 0;
};

} // namespace risala::bench
