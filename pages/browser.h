#pragma once
// What the page window needs from its embedded browser: one call that points it at
// a page file. Whatever renders the page stays behind this.

#include <QString>

class Browser {
public:
    virtual ~Browser() = default;

    // Starts showing the page at `address`, a path or the file: address of a path.
    // The page appears after the call has returned. Throws std::runtime_error when
    // the navigation is refused; the page already on show then stays.
    virtual void navigate(const QString &address) = 0;
};
