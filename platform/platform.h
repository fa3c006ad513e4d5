#pragma once
// The few calls whose meaning differs per operating system. Only Linux is built today.

#include <QString>

namespace risala::platform {

// Parent folder of the private staging directory: the XDG runtime directory,
// or Qt's own private fallback when it is unset.
QString stagingLocation();

} // namespace risala::platform
