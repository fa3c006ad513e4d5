#!/usr/bin/env python3
"""Start-up, splash, menu and farewell of the real program with real pointer events."""
import sys
import os
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
from desktop import Program  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"

# Lower bounds are the program's own timers; upper bounds are generous so that a slow
# machine never fails.
SLACK = 8.0


class Sequence(unittest.TestCase):
    def setUp(self):
        self.p = Program(BINARY)

    def tearDown(self):
        self.p.stop()

    def test_doing_nothing(self):
        p = self.p
        t_splash = p.wait_shown("splash")
        t_menu = p.wait_shown("main", timeout=3 + SLACK)
        t_gone = p.wait_hidden("splash", timeout=SLACK)
        # The 3 s timer starts after the process does, so the menu cannot come sooner.
        self.assertGreaterEqual(t_menu, 3.0)
        self.assertLess(t_splash, t_menu)
        self.assertGreaterEqual(t_gone, t_menu)
        # The menu stays up on its own.
        self.assertTrue(p.alive())
        self.assertEqual(p.shown(), {"main"})

    def test_skip_click_keeps_splash_under_menu(self):
        p = self.p
        p.wait_shown("splash")
        t_click = p.click("splash", 100, 100)
        t_menu = p.wait_shown("main", timeout=SLACK)
        self.assertLess(t_menu - t_click, 2.5)
        splash, menu = p.window("splash"), p.window("main")
        # Centred on the same point: the larger menu covers the splash.
        self.assertLessEqual(abs((splash[2] + 276) - (menu[2] + 320)), 1)
        p.wait_for(lambda: p.elapsed() > t_click + 3.5, timeout=SLACK)
        self.assertEqual(p.shown(), {"splash", "main"})

    def farewell(self, zone):
        p = self.p
        p.wait_shown("splash")
        p.wait_shown("main", timeout=3 + SLACK)
        p.wait_hidden("splash", timeout=SLACK)
        t_click = p.click_zone("main", zone)
        t_back = p.wait_for(lambda: p.shown() == {"splash"}, timeout=SLACK)
        t_end = p.wait_exit(timeout=1.5 + SLACK)
        self.assertGreaterEqual(t_end - t_click, 1.4)
        self.assertGreaterEqual(t_end, t_back)
        self.assertEqual(p.proc.returncode, 0)

    def test_exit_zone_leads_to_farewell(self):
        self.farewell("Label11")

    def test_close_zone_leads_to_farewell(self):
        self.farewell("Label9")

    def test_farewell_after_skip_path(self):
        p = self.p
        p.skip_to_menu(timeout=SLACK)
        t_click = p.click_zone("main", "Label9")
        p.wait_for(lambda: p.shown() == {"splash"}, timeout=SLACK)
        t_end = p.wait_exit(timeout=1.5 + SLACK)
        self.assertGreaterEqual(t_end - t_click, 1.4)

    def test_click_during_farewell_ends_at_once(self):
        p = self.p
        p.skip_to_menu(timeout=SLACK)
        p.click_zone("main", "Label9")
        t_back = p.wait_for(lambda: p.shown() == {"splash"}, timeout=SLACK)
        t_click = p.click_zone("splash", "Image1")
        t_end = p.wait_exit(timeout=SLACK)
        # The farewell timer would end it 1.5 s after the splash came back.
        self.assertLess(t_end - t_back, 1.45, "ended by the timer, not by the click")
        self.assertGreaterEqual(t_end, t_click)

    def test_minimise_and_restore_together(self):
        p = self.p
        p.skip_to_menu(timeout=SLACK)
        p.click_zone("main", "Label10")
        p.wait_for(lambda: not p.shown(), timeout=SLACK)
        # Restoring one window brings the others back with it.
        import subprocess
        menu_ids = subprocess.run(["xdotool", "search", "--pid", str(p.proc.pid), "--name", "risala"],
                                  capture_output=True, text=True).stdout.split()
        for wid in menu_ids:
            subprocess.run(["xdotool", "windowactivate", wid], capture_output=True)
            if p.shown():
                break
        p.wait_for(lambda: p.shown() == {"splash", "main"}, timeout=SLACK)


if __name__ == "__main__":
    unittest.main(verbosity=2)
