#!/usr/bin/env python3
"""At twice the scale the windows double in size and every zone still acts where its
button is drawn: zone centres are clicked with real pointer events."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
from desktop import Program  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"
SLACK = 8.0


def centre(x, y, w, h):
    return x + w // 2, y + h // 2


class HiDpi(unittest.TestCase):
    def setUp(self):
        self.p = Program(BINARY, env={"QT_SCALE_FACTOR": "2"}, scale=2)

    def tearDown(self):
        self.p.stop()

    def test_zones_act_at_twice_the_scale(self):
        p = self.p
        p.wait_shown("splash")
        p.click("splash", 275, 157)
        p.wait_shown("main", timeout=SLACK)
        # Search zone opens the search window; its close zone returns to the menu.
        p.click("main", *centre(496, 136, 129, 49))
        p.wait_shown("search", timeout=SLACK)
        p.click("search", *centre(612, 7, 23, 20))
        p.wait_hidden("search", timeout=SLACK)
        # Page zone opens the page window; its back zone returns to the menu.
        p.click("main", *centre(496, 216, 129, 49))
        p.wait_shown("html", timeout=SLACK)
        p.click("html", *centre(700, 565, 57, 28))
        p.wait_hidden("html", timeout=SLACK)
        # The exit zone starts the farewell and the program ends.
        p.click("main", *centre(553, 456, 73, 25))
        p.wait_exit(timeout=1.5 + SLACK)
        self.assertEqual(p.proc.returncode, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
