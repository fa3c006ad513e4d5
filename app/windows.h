#pragma once

namespace risala {
// Creates the five windows, hidden, in their fixed order: splash, main menu, reader,
// search, page window. Throws when a window's layout cannot be built.
void createWindows();
// Destroys them in the reverse order at the end of the program.
void destroyWindows();
}
