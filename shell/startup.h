#pragma once
// The program's start, from the application object to its message loop.

namespace risala {

// Once the application object exists, before any window: how the desktop recognises
// the program (its icon on every window and message box, its desktop entry).
void setDesktopIdentity();

// Creates the splash, shows it and returns once its picture has painted and gone out
// to the display (or, should the window system never expose it, after a second and a
// half). Input and timers that arrive meanwhile wait, in order, for the message loop:
// none reaches a window before all five exist. Returns whether the picture painted.
// Throws when the splash cannot be built.
bool showSplash();

// What follows the splash's first paint: registers the bundled fonts, makes the window
// font the application's and creates the other four windows, hidden, in their order.
void createFontsAndOtherWindows();

// The whole program once the application object exists: the splash first, then the
// bundled fonts and the other four windows, then the message loop until the program
// is terminated. Returns the exit status: the loop's, or 1 after a failure while
// creating the windows, once the error box showing it has been closed.
int runProgram();

} // namespace risala
