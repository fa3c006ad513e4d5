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


class HiDpi(unittest.TestCase):
    def setUp(self):
        self.p = Program(BINARY, env={"QT_SCALE_FACTOR": "2"}, scale=2)

    def tearDown(self):
        self.p.stop()

    def test_zones_act_at_twice_the_scale(self):
        p = self.p
        p.skip_to_menu(timeout=SLACK)
        # Search zone opens the search window; its close zone returns to the menu.
        p.click_zone("main", "Label5")
        p.wait_shown("search", timeout=SLACK)
        p.click_zone("search", "Label1")
        p.wait_hidden("search", timeout=SLACK)
        # Page zone opens the page window; its back zone returns to the menu.
        p.click_zone("main", "Label6")
        p.wait_shown("html", timeout=SLACK)
        p.click_zone("html", "Label3")
        p.wait_hidden("html", timeout=SLACK)
        # The exit zone starts the farewell and the program ends.
        p.click_zone("main", "Label11")
        p.wait_exit(timeout=1.5 + SLACK)
        self.assertEqual(p.proc.returncode, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
