#pragma once
// The few calls whose meaning differs per operating system. Only Linux is built today.

#include <QString>

namespace risala::platform {

// Parent folder of the private staging directory: the XDG runtime directory,
// or Qt's own private fallback when it is unset.
QString stagingLocation();

// Before the application object exists: run through XWayland on a Wayland session
// (the windows need to place themselves and stay on top), or say why not.
void chooseDisplayPlatform();

} // namespace risala::platform
