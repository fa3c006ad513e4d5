#!/usr/bin/env python3
"""The hand pointer over hot zones in the real program, read back from the X server
(XFixes): a window closed by its close or back zone hides under the pointer, and when it
is shown again the pointer off its zones is the default arrow, not the hand."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
from desktop import Program, zone_centre  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"
CURSORSHAPE = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/cursorshape"
SLACK = 8.0


MENU_BLANK = (150, 300)
MENU_ZONES = {
    "book": zone_centre("main", "Label4"),
    "search": zone_centre("main", "Label5"),
    "html": zone_centre("main", "Label6"),
}

# Window, the zone that closes it, and a point of its picture off every zone and control.
CASES = [
    ("book", "close", zone_centre("book", "Label1"), (20, 300)),
    ("book", "back", zone_centre("book", "Label3"), (20, 300)),
    ("search", "close", zone_centre("search", "Label1"), (100, 235)),
    ("html", "close", zone_centre("html", "Label1"), (20, 300)),
    ("html", "back", zone_centre("html", "Label3"), (20, 300)),
]


def shape():
    return subprocess.run([CURSORSHAPE], capture_output=True, text=True, check=True).stdout.strip()


class Pointer(unittest.TestCase):
    p = None

    def tearDown(self):
        if self.p:
            self.p.stop()

    def start(self):
        if self.p:
            self.p.stop()
        self.p = Program(BINARY)
        self.p.skip_to_menu(timeout=SLACK)

    def shape_at(self, name, point, expected):
        """Moves the pointer to point in the window and waits (briefly) for the expected
        shape; returns the shape then."""
        self.p.move(name, *point)
        end = time.monotonic() + 2.0
        while shape() != expected and time.monotonic() < end:
            time.sleep(0.05)
        return shape()

    def test_window_closed_by_a_zone_comes_back_with_the_arrow(self):
        self.start()
        p = self.p
        p.move("main", *MENU_BLANK)
        time.sleep(0.3)
        arrow = shape()
        hand = self.shape_at("main", MENU_ZONES["search"], None)
        self.assertNotEqual(hand, arrow, "no hand over a zone")
        for name, zone_name, zone, blank in CASES:
            with self.subTest(window=name, zone=zone_name):
                self.start()
                p = self.p
                p.click("main", *MENU_ZONES[name])
                p.wait_shown(name, timeout=SLACK)
                self.assertEqual(self.shape_at(name, blank, arrow), arrow, "off the zones at first")
                self.assertEqual(self.shape_at(name, zone, hand), hand, "over the %s zone" % zone_name)
                p.click(name, *zone)
                p.wait_hidden(name, timeout=SLACK)
                p.click("main", *MENU_ZONES[name])
                p.wait_shown(name, timeout=SLACK)
                self.assertEqual(self.shape_at(name, blank, arrow), arrow,
                                 "off the zones after the %s zone closed it" % zone_name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
