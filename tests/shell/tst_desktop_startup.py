#!/usr/bin/env python3
"""The start of the real program from the splash's first paint to the moment all five
windows exist, held open at two points by a preloaded stand-in (startshim.c): while the
splash paints, and while the bundled fonts are registered right after. A click on the
splash at either point, and the splash's timer falling due, are handled once the windows
exist; a failure in that moment shows the error box and ends the program with status 1."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
from desktop import Program, run  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"
SHIM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/tests/shell/librisala_startshim.so"
SLACK = 8.0


def wait_until(predicate, timeout=SLACK, step=0.02):
    """Polls until predicate() gives something true, and returns that (or None)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def mean_brightness(window_id):
    """The mean of every colour byte the X server holds for the window, 0 to 255."""
    raw = subprocess.run(["import", "-window", window_id, "-depth", "8", "rgb:-"],
                         capture_output=True).stdout
    return sum(raw) / len(raw) if raw else 0.0


class StartUp(unittest.TestCase):
    def setUp(self):
        self.control = tempfile.mkdtemp(prefix="risala-startshim-")
        self.p = None

    def tearDown(self):
        if self.p:
            self.p.stop()
        shutil.rmtree(self.control, ignore_errors=True)

    def start(self, **env):
        self.p = Program(BINARY, env={"LD_PRELOAD": SHIM, **env})
        return self.p

    def click_while_held(self, point):
        p = self.start(RISALA_STARTSHIM_HOLD=self.control, RISALA_STARTSHIM_AT=point)
        held = os.path.join(self.control, "held")
        self.assertTrue(wait_until(lambda: os.path.exists(held)), "the start never reached " + point)
        p.wait_shown("splash", timeout=SLACK)
        if point == "fonts":
            # Held right after the splash's first paint: its picture is on the screen
            # already (the artwork is mostly light, the empty window black).
            self.assertGreater(mean_brightness(p.window("splash")[1]), 60)
        p.click_zone("splash", "Image1")
        time.sleep(0.3)
        self.assertTrue(p.alive())
        self.assertEqual(p.shown(), {"splash"})
        open(os.path.join(self.control, "go"), "w").close()
        # The click opens the menu over the splash (the skip path); had the 3 s timer
        # opened it instead, the splash would have gone.
        p.wait_shown("main", timeout=SLACK)
        p.wait_for(lambda: p.elapsed() > 4.0, timeout=SLACK)
        self.assertTrue(p.alive())
        self.assertEqual(p.shown(), {"splash", "main"})

    def test_click_while_the_splash_paints_is_handled_after_the_windows_exist(self):
        self.click_while_held("picture")

    def test_click_while_the_fonts_are_registered_is_handled_after_the_windows_exist(self):
        self.click_while_held("fonts")

    def test_timer_due_while_the_splash_paints_fires_after_the_windows_exist(self):
        p = self.start(RISALA_STARTSHIM_HOLD=self.control, RISALA_STARTSHIM_AT="picture")
        held = os.path.join(self.control, "held")
        self.assertTrue(wait_until(lambda: os.path.exists(held)), "the splash never painted")
        # Held past the splash's 3 s timer, which then falls due in the middle of the start.
        p.wait_for(lambda: p.elapsed() > 3.5, timeout=SLACK)
        open(os.path.join(self.control, "go"), "w").close()
        p.wait_for(lambda: p.shown() == {"main"}, timeout=SLACK)
        self.assertTrue(p.alive())

    def test_failure_while_the_windows_are_created_ends_with_status_1(self):
        p = self.start(RISALA_STARTSHIM_FAIL="1")

        def error_box():
            """The one window shown once the splash has gone, captioned as the program."""
            ids = run("xdotool", "search", "--onlyvisible", "--pid", str(p.proc.pid)).split()
            if len(ids) != 1 or p.shown():
                return None
            return ids[0] if run("xdotool", "getwindowname", ids[0]).strip() == "risala" else None

        box = wait_until(lambda: error_box() or (not p.alive() and "ended"))
        self.assertNotEqual(box, "ended", "no error box; exit status %s" % p.proc.poll())
        self.assertTrue(box, "no error box")
        # Past the splash's 3 s timer too: nothing of the start goes on behind the box.
        p.wait_for(lambda: p.elapsed() > 3.5, timeout=SLACK)
        self.assertTrue(p.alive(), "ended before the error box was closed")
        box = error_box()
        self.assertTrue(box, "the error box went")
        run("xdotool", "windowactivate", "--sync", box)
        p.keys("Return")
        p.wait_exit(timeout=SLACK)
        self.assertEqual(p.proc.returncode, 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
