#include "platform/platform.h"

#include <QtGlobal>
#include <cstdio>

namespace risala::platform {

void chooseDisplayPlatform()
{
    // The windows place themselves and stay on top, which only X11 allows a client to
    // do; on a Wayland session run through XWayland when it is there.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return;
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return;
    }
    std::fputs("risala: this Wayland session has no XWayland; windows cannot be centred "
               "or kept above other programs' windows\n", stderr);
}

} // namespace risala::platform
