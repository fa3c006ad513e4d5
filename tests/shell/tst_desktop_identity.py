#!/usr/bin/env python3
"""How the desktop recognises the real program on a real X server: every window and
message box carries the program's own icon, and its window class is the one the desktop
entry names, so a dock or task bar matches the running windows to the entry."""
import configparser
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
from desktop import SIZES, Program  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"
SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
ENTRY = os.path.join(SOURCE, "packaging", "org.risala.Risala.desktop")
ICON = os.path.join(SOURCE, "content", "art", "icon.png")
SLACK = 8.0


def entry_window_class():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(ENTRY, encoding="utf-8")
    return entry["Desktop Entry"].get("StartupWMClass")


def icon_pixels(path):
    """The PNG's pixels as (alpha, red, green, blue), row by row, and its size."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    pixels = [(raw[i + 3], raw[i], raw[i + 1], raw[i + 2]) for i in range(0, len(raw), 4)]
    return (int(size[0]), int(size[1])), pixels


def argb(value):
    return (value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def premultiplied(pixel):
    a, r, g, b = pixel
    return a, r * a // 255, g * a // 255, b * a // 255


class Identity(unittest.TestCase):
    def setUp(self):
        self.p = Program(BINARY)
        self.window_class = entry_window_class()
        self.icon_size, self.icon = icon_pixels(ICON)
        self.seen = set()

    def tearDown(self):
        self.p.stop()

    def check_windows(self):
        """Checks every window the program has mapped now; returns their sizes."""
        sizes = set()
        for wid in self.p.window_ids():
            out = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
            fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
            size = (int(fields["Width"]), int(fields["Height"]))
            sizes.add(size)
            cls = self.p.window_class(wid)
            self.assertIsNotNone(cls, "window %s of size %s has no class" % (wid, size))
            self.assertEqual(cls[1], self.window_class, "window class of %s" % (size,))
            icons = self.p.window_icons(wid)
            self.assertIn(self.icon_size, icons, "icon sizes of the window of size %s: %s" % (size, list(icons)))
            shown = [argb(v) for v in icons[self.icon_size]]
            self.assertEqual(len(shown), len(self.icon))
            # The window system holds the icon unpremultiplied; colour may round by a step
            # where the icon is partly transparent.
            worst = max(max(abs(x - y) for x, y in zip(premultiplied(s), premultiplied(o)))
                        for s, o in zip(shown, self.icon))
            self.assertLessEqual(worst, 2, "icon of the window of size %s differs from %s" % (size, ICON))
        self.seen |= sizes
        return sizes

    def test_every_window_and_message_box(self):
        p = self.p
        self.assertTrue(self.window_class, "the desktop entry names no StartupWMClass")
        p.wait_shown("splash")
        self.check_windows()
        p.click_zone("splash", "Image1")
        p.wait_shown("main", timeout=SLACK)
        self.check_windows()

        p.click_zone("main", "Label4")      # the contents: the reader
        p.wait_shown("book", timeout=SLACK)
        self.check_windows()
        p.click_zone("book", "Label3")      # back
        p.wait_hidden("book", timeout=SLACK)

        p.click_zone("main", "Label5")      # the search
        p.wait_shown("search", timeout=SLACK)
        p.click_zone("search", "Label4")    # search for nothing: the information box
        p.wait_for(lambda: len(p.window_ids()) > len(p.windows()), timeout=SLACK)
        boxes = self.check_windows() - {size for size in SIZES.values()}
        self.assertTrue(boxes, "no message box was shown")
        p.keys("Return")
        p.wait_for(lambda: len(p.window_ids()) == len(p.windows()), timeout=SLACK)
        p.click_zone("search", "Label1")    # close
        p.wait_hidden("search", timeout=SLACK)

        p.click_zone("main", "Label6")      # an information page
        p.wait_shown("html", timeout=SLACK)
        self.check_windows()
        self.assertLessEqual(set(SIZES.values()), self.seen)


if __name__ == "__main__":
    unittest.main(verbosity=2)
