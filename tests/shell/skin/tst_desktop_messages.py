#!/usr/bin/env python3
"""The information message as the window manager frames it: its caption, the program's
title, shows whole on the title bar, also when the message itself is short (the find's
no-results box). The caption's letters are measured on a screenshot of the title bar
and compared with the same caption on a wide window of another program."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "lib"))
from desktop import SIZES, Program, run  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"
SLACK = 8.0


def caption_of(binary):
    """The program's title: its file name up to the first dot, the rest of it in lower case."""
    name = os.path.basename(binary).split(".")[0]
    return name[:1] + name[1:].lower()


def frame(wid):
    """(x, y, width, height) of a window with its frame, and the frame's top height."""
    info = run("xwininfo", "-id", wid)
    fields = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        fields[key] = value.strip()
    extents = run("xprop", "-id", wid, "_NET_FRAME_EXTENTS").partition("=")[2]
    left, right, top, bottom = [int(v) for v in extents.split(",")] if extents.strip() else (0, 0, 0, 0)
    x, y = int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])
    w, h = int(fields["Width"]), int(fields["Height"])
    return x - left, y - top, w + left + right, h + top + bottom, top


def caption_columns(wid):
    """How many pixel columns of the title bar hold the caption's light letters or the
    buttons' light signs, leaving out the window icon at the bar's left end."""
    x, y, w, _, top = frame(wid)
    if top < 8:
        raise unittest.SkipTest("no window manager frames the windows here")
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, top, x, y), "rgb:-"],
                         capture_output=True, timeout=30).stdout
    columns = 0
    for column in range(top, w):
        for row in range(top):
            r, g, b = raw[3 * (row * w + column):3 * (row * w + column) + 3]
            if min(r, g, b) >= 235:
                columns += 1
                break
    return columns


class Messages(unittest.TestCase):
    def setUp(self):
        self.caption = caption_of(BINARY)
        # The same caption on a wide window: nothing there is cut.
        reference = subprocess.Popen(["xmessage", "-title", self.caption, "-geometry", "420x80+40+40", "."],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wid = None
            end = time.monotonic() + SLACK
            while not wid and time.monotonic() < end:
                time.sleep(0.1)
                # xmessage names no PID on its window; its class tells it apart.
                ids = run("xdotool", "search", "--onlyvisible", "--classname", "xmessage").split()
                wid = ids[-1] if ids else None
            self.assertTrue(wid, "the reference window did not show")
            run("xdotool", "windowactivate", "--sync", wid)
            time.sleep(0.3)
            self.reference_columns = caption_columns(wid)
        finally:
            reference.kill()
            reference.wait()
        self.p = Program(BINARY)

    def tearDown(self):
        self.p.stop()

    def message_box(self):
        for wid in run("xdotool", "search", "--onlyvisible", "--pid", str(self.p.proc.pid)).split():
            geometry = run("xdotool", "getwindowgeometry", wid)
            size = geometry.split("Geometry:")[-1].strip()
            w, h = (int(v) for v in size.split("x"))
            if (w, h) not in SIZES.values() and w > 40 and h > 40:
                return wid
        return None

    def test_no_results_box_shows_the_whole_caption(self):
        p = self.p
        p.skip_to_menu(timeout=SLACK)
        p.click_zone("main", "Label4")
        p.wait_shown("book", timeout=SLACK)
        time.sleep(0.3)
        # A word the empty view cannot hold: find next answers with the short message.
        p.click_zone("book", "Edit1")
        p.type("qqqq")
        p.keys("Return")
        box = None
        end = time.monotonic() + SLACK
        while not box and time.monotonic() < end:
            time.sleep(0.1)
            box = self.message_box()
        self.assertTrue(box, "no message box")
        time.sleep(0.5)
        p.screenshot("/tmp/risala-no-results-box.png")
        # The caption cut to an ellipsis leaves a few columns of its letters, not all.
        self.assertGreaterEqual(caption_columns(box), self.reference_columns - 2,
                                "the caption %r is cut on the title bar (see /tmp/risala-no-results-box.png)"
                                % self.caption)


if __name__ == "__main__":
    unittest.main(verbosity=2)
