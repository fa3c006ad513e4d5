#!/usr/bin/env python3
"""Each window's first showing, in several fresh starts of the real program: the window
is centred on the screen, the reader's copy menu opens at the pointer, and the main
menu's error box, the reader's no-results box and the search window's information
message lie over their windows. Qt places them from its own record of where a window is, which goes wrong when
that record disagrees with the window system's; a fresh start is a new chance for that."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
from desktop import Program, run  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"
RUNS = int(os.environ.get("RISALA_FIRST_SHOWING_RUNS", "4"))
SLACK = 8.0

READER_TEXT_POINT = (400, 400)


def contains(outer, inner):
    """Whether rectangle inner (x, y, w, h) lies within rectangle outer."""
    return (inner[0] >= outer[0] and inner[1] >= outer[1]
            and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def screen_size():
    width, height = run("xdotool", "getdisplaygeometry").split()
    return int(width), int(height)


class FirstShowing(unittest.TestCase):
    def wait_other(self):
        """The one window the program maps besides its five: a menu or a message box."""
        p = self.p
        p.wait_for(lambda: len(p.others()) == 1, timeout=SLACK)
        time.sleep(0.1)
        others = p.others()
        self.assertEqual(len(others), 1, others)
        return others[0]

    def wait_centred(self, name):
        """Waits for the window and checks that it is centred on the screen."""
        p = self.p
        p.wait_shown(name, timeout=SLACK)
        w = p.window(name)
        screen = screen_size()
        self.assertEqual(w[2:4], ((screen[0] - w[4]) // 2, (screen[1] - w[5]) // 2),
                         "%s not centred" % name)

    def assert_box_over(self, name, what):
        box = self.wait_other()
        window = self.p.window(name)[2:]
        self.assertTrue(contains(window, box[1:]),
                        "%s at %s, not over the %s window at %s" % (what, box[1:], name, window))
        self.p.keys("Return")
        self.p.wait_for(lambda: not self.p.others(), timeout=SLACK)

    def one_start(self, run):
        self.p = p = Program(BINARY)
        # A file where the staging directory should be: the menu's page command fails.
        blocker = os.path.join(p.runtime, "risala")
        open(blocker, "w").close()
        p.wait_shown("splash")
        if run % 2:
            p.click_zone("splash", "Image1")   # the skip click
        p.wait_shown("main", timeout=3 + SLACK)
        if not run % 2:
            p.wait_hidden("splash", timeout=SLACK)
        self.wait_centred("main")

        p.click_zone("main", "Label6")
        self.assert_box_over("main", "the error box")
        os.remove(blocker)

        p.click_zone("main", "Label4")
        self.wait_centred("book")
        p.click("book", *READER_TEXT_POINT, button=3)
        menu = self.wait_other()
        book = p.window("book")
        pointer = (book[2] + READER_TEXT_POINT[0], book[3] + READER_TEXT_POINT[1])
        # The menu opens with a corner at the pointer (the right one, right to left).
        near = (menu[1] - 2, menu[2] - 2, menu[3] + 4, menu[4] + 4)
        self.assertTrue(contains(near, pointer + (0, 0)),
                        "copy menu at %s, pointer at %s" % (menu[1:], pointer))
        p.keys("Escape")
        p.wait_for(lambda: not p.others(), timeout=SLACK)
        # Enter with the find box empty: the no-results box.
        p.keys("Return")
        self.assert_box_over("book", "the no-results box")
        p.click_zone("book", "Label3")
        p.wait_hidden("book", timeout=SLACK)

        p.click_zone("main", "Label5")
        self.wait_centred("search")
        p.keys("Return")
        self.assert_box_over("search", "the information message")
        p.click_zone("search", "Label1")
        p.wait_hidden("search", timeout=SLACK)

        # The page window is centred at the size its show step gives it.
        p.click_zone("main", "Label6")
        self.wait_centred("html")
        p.click_zone("html", "Label3")
        p.wait_hidden("html", timeout=SLACK)

    def test_menus_and_boxes_at_first_showings(self):
        for run in range(RUNS):
            with self.subTest(run=run):
                try:
                    self.one_start(run)
                finally:
                    self.p.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
