#pragma once

namespace risala {
// Creates the five windows, hidden, in their fixed order: splash, main menu, reader,
// search, page window. Throws when a window's layout cannot be built.
void createWindows();
// The same in two steps, as the program starts: the splash alone, then the other four
// in their order.
void createSplash();
void createOtherWindows();
// Destroys the windows that exist, in the reverse order, at the end of the program.
void destroyWindows();
}
