#!/usr/bin/env python3
"""The menu used as a screen reader uses it: the real program's zones pressed through
the real accessibility bus (AT-SPI), on a real X server."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
from accessibility import AccessibilityBus, use_python_with_pyatspi  # noqa: E402

use_python_with_pyatspi()
from desktop import Program  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"
SLACK = 8.0


class ScreenReader(unittest.TestCase):
    def setUp(self):
        self.bus = AccessibilityBus()
        self.addCleanup(self.bus.stop)
        self.atspi = self.bus.client()
        self.p = Program(BINARY, env=self.bus.program_env())
        self.addCleanup(self.p.stop)

    def shown_button(self, name):
        atspi = self.atspi
        for app in atspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.p.proc.pid:
                return atspi.findDescendant(
                    app, lambda a: a.getRole() == atspi.ROLE_PUSH_BUTTON and a.name == name
                    and a.getState().contains(atspi.STATE_SHOWING))
        return None

    def press(self, name):
        """Presses the shown button of that name; returns how long the call took."""
        end = time.monotonic() + SLACK
        button = None
        while button is None and time.monotonic() < end:
            button = self.shown_button(name)
            time.sleep(0.05)
        self.assertIsNotNone(button, "no shown button %s" % name)
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.assertIn("Press", names)
        started = time.monotonic()
        self.assertTrue(action.doAction(names.index("Press")))
        return time.monotonic() - started

    def test_contents_opens_the_reader(self):
        p = self.p
        p.skip_to_menu(timeout=SLACK)
        took = self.press("الفهرس")
        p.wait_shown("book", timeout=SLACK)
        # The reader runs modally until it is closed; the press returned without waiting
        # for that (a generous bound, only to tell a returned call from a held one).
        self.assertLess(took, 5.0)
        self.assertIn("main", p.shown())
        # Inside the reader's modal loop its own zones are pressed the same way.
        self.press("رجوع")
        p.wait_hidden("book", timeout=SLACK)
        self.assertIn("main", p.shown())


if __name__ == "__main__":
    unittest.main(verbosity=2)
