#include "platform/platform.h"

namespace risala::platform {

int pcScanCode(quint32 nativeScanCode)
{
    // On Linux the native code is the XKB keycode (xcb and Wayland alike): the kernel's
    // evdev code plus 8. evdev numbers the keys of the main block exactly as the PC's
    // set-1 scan codes, from Escape (1) to F12 (0x58); beyond that the two differ.
    constexpr quint32 evdevOffset = 8;
    constexpr quint32 lastMainBlockKey = 0x58;
    if (nativeScanCode <= evdevOffset || nativeScanCode - evdevOffset > lastMainBlockKey)
        return 0;
    return int(nativeScanCode - evdevOffset);
}

} // namespace risala::platform
