#pragma once
// The few calls whose meaning differs per operating system. Only Linux is built today.

#include <QString>
#include <QtGlobal>

namespace risala::platform {

// The private staging directory: "risala" in the XDG runtime directory when that is
// set and private (a real directory of this user's, open to nobody else); otherwise
// <tmp>/risala-<uid>, one directory of the user's own that every run reuses, in TMPDIR
// when that names a directory and in /tmp when it does not; only when another user
// holds that name, a directory made for this run with mkdtemp beside it. Always a
// full path, never at the root. Decided at the first call, for the rest of the process.
QString stagingLocation();

// Before the application object exists: run through XWayland on a Wayland session
// (the windows need to place themselves and stay on top), or say why not.
void chooseDisplayPlatform();

// Before the application object exists: the font system offers only the fonts the
// program registers, none of those installed on the machine, while the machine's
// rendering settings (hinting, anti-aliasing, sub-pixel order) still apply. Nothing
// the program draws then depends on the user's fonts, and the list of installed fonts
// is neither read nor held.
void hideInstalledFonts();
// Undoes hideInstalledFonts() once the application object exists, for when the
// program's own fonts cannot be registered: a message still needs some font to show.
void showInstalledFonts();

// The physical key a key event came from, as the PC keyboard's scan code (set 1) for
// the keys of the main block (1 .. 0x58), given the event's native scan code;
// 0 for any other key or when the platform gave no code.
int pcScanCode(quint32 nativeScanCode);

// Whether the print server the print system names answers within the given time:
// false for one that takes the connection and stays silent, which would hold every
// question about printers for minutes; true when it answers, closes the connection
// or cannot be reached at all. Waits without blocking: the event loop runs meanwhile,
// holding the user's input until the wait ends.
bool printServerAnswers(int milliseconds);

// A printer's own resolution in pixels per inch (horizontally), as the print system
// reports it for that destination; 0 when it cannot tell.
int printerResolution(const QString &printerName);

// Right after a print job was handed to the print system: why the system refused it
// (its own message), or an empty string when it took the job.
QString printJobRefusal();

// From now on every window of the program stays above other programs' windows:
// marks each top-level window stay-on-top without moving, sizing, showing, hiding
// or activating it.
void enterTopmostBand();

} // namespace risala::platform
