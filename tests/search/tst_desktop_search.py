#!/usr/bin/env python3
"""Search and opening hits in the real program with real keys and pointer events."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
from desktop import LIST_ROW_HEIGHT, Program, rect, row_centre, run  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"
QUERY = os.environ.get("RISALA_DESKTOP_QUERY", "Internet")
SHOTS = os.environ.get("RISALA_SCREENSHOTS")  # a folder to keep the screenshots in

# Window-relative rectangles (left, top, width, height).
SEARCH_QUERY_BOX = rect("search", "Edit1")
SEARCH_LIST = rect("search", "ListBox1")
READER_TEXT = rect("book", "RichEdit1")


def row_rect(row):
    return SEARCH_LIST[0] + 20, SEARCH_LIST[1] + 2 + row * LIST_ROW_HEIGHT, SEARCH_LIST[2] - 40, LIST_ROW_HEIGHT


# The blank area under the rows ("Internet" has fewer rows than the list shows).
BELOW_ROWS = (SEARCH_LIST[0] + SEARCH_LIST[2] // 2, SEARCH_LIST[1] + SEARCH_LIST[3] - 6)


class Pixels:
    """One screenshot of a window's rectangle, as RGB triples."""

    def __init__(self, program, window, rect):
        w = program.window(window)
        assert w, "%s is not shown" % window
        left, top, width, height = rect
        shot = subprocess.run(
            ["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, w[2] + left, w[3] + top),
             "-depth", "8", "rgb:-"], capture_output=True).stdout
        self.rgb = [tuple(shot[i:i + 3]) for i in range(0, len(shot) - 2, 3)]

    def count(self, predicate):
        return sum(1 for p in self.rgb if predicate(*p))

    def highlighted(self):
        # The selection colour: a saturated blue, far from the text and the paper.
        return self.count(lambda r, g, b: b > 150 and b - r > 90)

    def ink(self):
        return self.count(lambda r, g, b: r < 90 and g < 90 and b < 90)


class SearchDesktop(unittest.TestCase):
    def setUp(self):
        self.p = Program(BINARY)
        self.shot = 0

    def tearDown(self):
        self.p.stop()

    def screenshot(self):
        if SHOTS:
            self.shot += 1
            self.p.screenshot(os.path.join(SHOTS, "search-%d.png" % self.shot))

    def open_search(self):
        p = self.p
        p.skip_to_menu()
        p.click_zone("main", "Label5")
        p.wait_shown("search")

    def wait_reader_on_hit(self):
        p = self.p
        p.wait_shown("book")
        p.wait_for(lambda: Pixels(p, "book", READER_TEXT).highlighted() > 20)
        self.assertLessEqual({"main", "search", "book"}, p.shown())
        self.assertNotIn("html", p.shown())

    def double_click_row(self, row):
        self.p.click("search", *row_centre("search", row), repeat=2)

    def search(self):
        p = self.p
        self.open_search()
        p.click("search", SEARCH_QUERY_BOX[0] + 60, SEARCH_QUERY_BOX[1] + 10)
        # The query box starts in the program's Arabic layout; Alt+Shift gives the
        # desktop's own for the Latin query.
        p.keys("alt+shift")
        p.type(QUERY)
        p.keys("Return")
        p.wait_for(lambda: Pixels(p, "search", SEARCH_LIST).ink() > 200)

    def test_search_open_hits_and_search_again(self):
        p = self.p
        self.search()
        self.screenshot()

        # The third row opens the reader on its hit, highlighted; the reader takes input
        # although the search window is shown modally, and closing it uncovers the search.
        self.double_click_row(2)
        self.wait_reader_on_hit()
        self.screenshot()
        p.click_zone("book", "Label1")
        p.wait_hidden("book")
        self.assertIn("search", p.shown())

        self.double_click_row(0)
        self.wait_reader_on_hit()
        p.click_zone("book", "Label1")
        p.wait_hidden("book")

        # Enter in the result list searches again (the rows come back unselected) and
        # opens nothing.
        p.click("search", *row_centre("search", 1))
        p.wait_for(lambda: Pixels(p, "search", SEARCH_LIST).highlighted() > 200)
        p.keys("Return")
        p.wait_for(lambda: Pixels(p, "search", SEARCH_LIST).highlighted() == 0)
        self.assertGreater(Pixels(p, "search", SEARCH_LIST).ink(), 200)
        self.assertNotIn("book", p.shown())
        self.screenshot()

    def test_double_click_below_the_rows_opens_the_selected_row(self):
        p = self.p
        self.search()
        p.click("search", *row_centre("search", 3))
        p.wait_for(lambda: Pixels(p, "search", row_rect(3)).highlighted() > 200)
        # A click below the rows leaves the row selected; a double-click there opens it.
        p.click("search", *BELOW_ROWS)
        time.sleep(0.5)
        self.assertGreater(Pixels(p, "search", row_rect(3)).highlighted(), 200)
        top = row_rect(3)[1]
        above = (SEARCH_LIST[0], SEARCH_LIST[1], SEARCH_LIST[2], top - 2 - SEARCH_LIST[1])
        below = (SEARCH_LIST[0], top + LIST_ROW_HEIGHT + 2, SEARCH_LIST[2],
                 SEARCH_LIST[1] + SEARCH_LIST[3] - top - LIST_ROW_HEIGHT - 2)
        self.assertEqual(Pixels(p, "search", above).highlighted(), 0)
        self.assertEqual(Pixels(p, "search", below).highlighted(), 0)
        p.click("search", *BELOW_ROWS, repeat=2)
        self.wait_reader_on_hit()
        p.click_zone("book", "Label1")
        p.wait_hidden("book")
        self.assertGreater(Pixels(p, "search", row_rect(3)).highlighted(), 200)

    def active_window(self):
        return run("xdotool", "getactivewindow").strip()

    def find_until_no_results(self):
        """Enter in the reader until find next answers with its message; dismisses the
        message with Enter."""
        p = self.p
        for _ in range(20):
            p.keys("Return")
            time.sleep(0.3)
            if p.others():
                break
        self.assertTrue(p.others(), "no message box")
        p.keys("Return")
        p.wait_for(lambda: not p.others())
        time.sleep(0.5)

    def test_reader_on_a_hit_keeps_the_keyboard_after_a_message_and_a_restore(self):
        p = self.p
        self.search()
        self.double_click_row(0)
        self.wait_reader_on_hit()
        reader = p.window("book")[1]
        p.click_zone("book", "Edit1")
        p.type(QUERY)
        # The box goes back to the reader, which had the keyboard: not to the search
        # window it covers, where the next Enter would run the whole search again.
        self.find_until_no_results()
        self.assertEqual(self.active_window(), reader)
        self.assertIn("book", p.shown())

        # Minimised and brought back through another of its windows, the program gives
        # the keyboard to the reader again.
        search = p.window("search")[1]
        p.click_zone("book", "Label2")
        p.wait_hidden("book")
        p.wait_hidden("search")
        run("xdotool", "windowactivate", search)
        p.wait_shown("book")
        p.wait_for(lambda: self.active_window() == reader, timeout=5)
        self.find_until_no_results()
        self.assertEqual(self.active_window(), reader)


if __name__ == "__main__":
    unittest.main(verbosity=2)
