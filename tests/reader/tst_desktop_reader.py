#!/usr/bin/env python3
"""The reader in the real program on a real X server: opened from the menu with a real
click, a title clicked, Arabic typed into the find box with real keys, find next with
Enter, copy through the context menu read back from the X clipboard by another process,
and the program's windows kept above others from the reader's first showing on."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
from desktop import Program, centre, move_pointer, rect, row_centre, run, zone_centre  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/risala"
RTFCAT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/rtfcat"
SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
SLACK = 8.0

# The reader's controls (window coordinates).
LIST = rect("book", "ListBox1")
VIEW = rect("book", "RichEdit1")
FIND_BOX = rect("book", "Edit1")

# Physical keys of the Arabic (101) layout, unshifted, by the Latin key a US desktop
# layout puts there: typing the Latin key gives the Arabic letter.
ARABIC_KEYS = dict(zip(
    "ضصثقفغعهخحجدشسيبلاتنمكطئءؤرىةوزظذ",
    "qwertyuiop[]asdfghjkl;'zxcvnm,./`"))


def clipboard(target="text/plain"):
    out = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target],
                         capture_output=True, timeout=10)
    return out.stdout.decode("utf-8", "replace")



def words(text):
    return " ".join(text.split())


class Reader(unittest.TestCase):
    def setUp(self):
        self.clipboard_owners = []
        self.p = Program(BINARY)
        self.p.skip_to_menu(timeout=SLACK)

    def tearDown(self):
        self.p.stop()
        for owner in self.clipboard_owners:
            owner.kill()
            owner.wait()

    def set_clipboard(self, text):
        """Another program takes the clipboard, serving text until the test ends."""
        owner = subprocess.Popen(["xclip", "-i", "-quiet", "-selection", "clipboard"],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(text.encode())
        owner.stdin.close()
        self.clipboard_owners.append(owner)
        time.sleep(0.3)

    def open_reader(self):
        # The Contents zone of the menu.
        self.p.click_zone("main", "Label4")
        self.p.wait_shown("book", timeout=SLACK)
        time.sleep(0.3)

    def click_title(self, row, top_row=0):
        """Clicks the title of a row, with top_row the first row the list shows."""
        self.p.click("book", *row_centre("book", row, top_row))
        time.sleep(0.5)

    def scroll_list_down(self):
        """One click on the down arrow of the list's scroll bar, which is on its left."""
        self.p.click("book", LIST[0] + 8, LIST[1] + LIST[3] - 8)
        time.sleep(0.3)

    def popup_menu(self):
        """The program's visible window that is none of its five: the context menu."""
        others = self.p.others()
        return others[0][1:] if others else None

    def copy_through_menu(self, x, y):
        """Right-clicks the view at window point (x, y) and clicks the menu's one item."""
        self.p.click("book", x, y, button=3)
        menu = None
        end = time.monotonic() + SLACK
        while menu is None and time.monotonic() < end:
            time.sleep(0.1)
            menu = self.popup_menu()
        self.assertIsNotNone(menu, "no context menu")
        move_pointer(menu[0] + menu[2] // 2, menu[1] + menu[3] // 2)
        time.sleep(0.1)
        run("xdotool", "click", "1")
        time.sleep(0.5)

    def view_text(self):
        """The view's whole text as the clipboard gets it: select all, copy."""
        x, y = centre(VIEW)
        self.p.click("book", x, y)
        self.p.keys("ctrl+a")
        self.copy_through_menu(x, y)
        return clipboard()

    def find_box_text(self):
        self.p.click("book", *centre(FIND_BOX))
        self.p.keys("ctrl+a", "ctrl+c")
        time.sleep(0.3)
        return clipboard()

    def expected_chapter(self, n):
        path = os.path.join(SOURCE, "content", "chapters", "trial%d.rtf" % n)
        return subprocess.run([RTFCAT, path], capture_output=True, text=True, check=True).stdout

    def test_contents_opens_reader_and_each_title_shows_its_chapter(self):
        self.open_reader()
        self.click_title(2)
        self.assertEqual(words(self.view_text()), words(self.expected_chapter(3)))
        # Nine titles overflow the list by a few pixels: scroll one row to reach the last.
        self.scroll_list_down()
        self.click_title(8, top_row=1)
        self.assertEqual(words(self.view_text()), words(self.expected_chapter(9)))
        shot = os.path.join(os.path.dirname(os.path.abspath(BINARY)), "..", "tests", "reader-chapter9.png")
        self.p.screenshot(shot)
        self.assertTrue(os.path.getsize(shot) > 0)

    def test_find_box_types_arabic_and_alt_shift_switches(self):
        self.open_reader()
        self.p.click("book", *centre(FIND_BOX))
        self.p.type("hggi")
        self.assertEqual(self.find_box_text(), "الله")
        self.p.keys("alt+shift")
        self.p.type("Risala")
        self.assertEqual(self.find_box_text(), "Risala")
        self.p.keys("alt+shift")
        self.p.type("hggi")
        self.assertEqual(self.find_box_text(), "الله")

    def test_find_next_with_enter_and_copy(self):
        self.open_reader()
        self.click_title(0)
        text = self.view_text()
        # A word of the chapter that the unshifted Arabic keys can type.
        query = next(w for w in text.split() if len(w) >= 4 and all(c in ARABIC_KEYS for c in w))
        # No selection left from the copy: find next starts at the top.
        self.p.click("book", *centre(VIEW))
        self.p.click("book", *centre(FIND_BOX))
        self.p.keys("ctrl+a", "BackSpace")
        self.p.type("".join(ARABIC_KEYS[c] for c in query))
        self.p.keys("Return")
        time.sleep(0.5)
        # The found word is selected in the view; copy it through the context menu.
        self.copy_through_menu(*centre(VIEW))
        self.assertEqual(clipboard(), query)
        html = clipboard("text/html")
        self.assertIn(query, html)
        self.assertIn("rtl", html.lower())

        # A click into the text leaves no selection: copying then leaves the clipboard.
        self.set_clipboard("left alone")
        self.p.click("book", *centre(VIEW))
        self.copy_through_menu(*centre(VIEW))
        self.assertEqual(clipboard(), "left alone")

    def view_picture(self):
        """The view's pixels as the screen shows them."""
        w = self.p.window("book")
        geometry = "%dx%d+%d+%d" % (VIEW[2], VIEW[3], w[2] + VIEW[0], w[3] + VIEW[1])
        return subprocess.run(["import", "-window", "root", "-crop", geometry, "rgb:-"],
                              capture_output=True, timeout=30).stdout

    def test_keys_move_by_line_and_page_after_home(self):
        self.open_reader()
        self.click_title(1)
        # From the start of the third line, each Shift+Down selects one line more.
        selections = []
        for lines in (1, 2, 3):
            self.p.click("book", *centre(VIEW))
            self.p.keys("ctrl+Home", "Down", "Down", "Home", *["shift+Down"] * lines)
            time.sleep(0.3)
            self.copy_through_menu(*centre(VIEW))
            selections.append(clipboard())
        for shorter, longer in zip(selections, selections[1:]):
            self.assertTrue(shorter, "nothing selected")
            self.assertTrue(longer.startswith(shorter) and len(longer) > len(shorter),
                            "selections %r" % [len(s) for s in selections])
        # After Home, Page Down scrolls the text by a page.
        self.p.click("book", *centre(VIEW))
        self.p.keys("ctrl+Home", "Down", "Down", "Home")
        time.sleep(0.3)
        top = self.view_picture()
        self.p.keys("Next")
        time.sleep(0.5)
        after = self.view_picture()
        # The caret alone changes a few pixels; a scrolled page most lines of them.
        changed = sum(1 for i in range(0, min(len(top), len(after)), 3) if top[i:i + 3] != after[i:i + 3])
        self.assertGreater(changed, VIEW[2] * VIEW[3] // 50, "Page Down did not scroll")

    def heading_height(self):
        """How many rows of the view the chapter's dark red heading takes, in pixels."""
        w = self.p.window("book")
        left, top, width, height = VIEW
        rgb = subprocess.run(
            ["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, w[2] + left, w[3] + top),
             "-depth", "8", "rgb:-"], capture_output=True).stdout
        rows = [y for y in range(height)
                if any(rgb[i] > 90 and rgb[i + 1] < 60 and rgb[i + 2] < 60
                       for i in range(y * width * 3, (y + 1) * width * 3, 3))]
        return rows[-1] - rows[0] + 1 if rows else 0

    def test_text_size_keys_as_typed(self):
        """Ctrl+plus as a US keyboard types it (Shift and =) from the find box, Ctrl+minus
        from the list, Ctrl+0 from the text: the text grows, keeps its size when the
        chapter loads again, and comes back to its own size."""
        self.open_reader()
        self.click_title(0)
        normal = self.heading_height()
        self.assertGreater(normal, 10)
        self.p.click("book", *centre(FIND_BOX))
        self.p.keys("ctrl+plus", "ctrl+plus", "ctrl+plus")   # 150 %
        time.sleep(0.5)
        self.assertAlmostEqual(self.heading_height() / normal, 1.5, delta=0.12)
        self.click_title(0)   # the list takes the focus; the chapter loads at that size
        self.assertAlmostEqual(self.heading_height() / normal, 1.5, delta=0.12)
        self.p.keys("ctrl+minus")   # 125 %
        time.sleep(0.5)
        self.assertAlmostEqual(self.heading_height() / normal, 1.25, delta=0.12)
        self.p.click("book", *centre(VIEW))
        self.p.keys("ctrl+0")
        time.sleep(0.5)
        self.assertEqual(self.heading_height(), normal)

    def test_windows_stay_on_top_from_first_showing(self):
        def splash_above():
            wid = self.p.window("splash")[1]
            return "_NET_WM_STATE_ABOVE" in run("xprop", "-id", wid, "_NET_WM_STATE")

        # The skip click leaves the splash shown under the menu for a while.
        self.assertFalse(splash_above())
        self.open_reader()
        self.p.click_zone("book", "Label3")
        self.p.wait_hidden("book", timeout=SLACK)
        # The menu's close zone: the farewell shows the splash once more.
        self.p.click_zone("main", "Label9")
        self.p.wait_for(lambda: self.p.shown() == {"splash"}, timeout=SLACK)
        self.assertTrue(splash_above())

    def ink_in_view(self):
        """How many dark pixels the text view shows: none while it is empty."""
        w = self.p.window("book")
        shot = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
            VIEW[2] - 20, VIEW[3] - 8, w[2] + VIEW[0] + 16, w[3] + VIEW[1] + 4), "-depth", "8", "rgb:-"],
            capture_output=True).stdout
        return sum(1 for i in range(0, len(shot) - 2, 3) if max(shot[i:i + 3]) < 90)

    def test_double_click_on_contents_opens_the_reader_and_loads_nothing(self):
        # The reader opens centred over the menu, its chapter list under the Contents
        # zone: the second click of the double click must not land on the seventh title.
        contents = zone_centre("main", "Label4")
        for delay in (60, 250):
            with self.subTest(delay=delay):
                main = self.p.window("main")
                move_pointer(main[2] + contents[0], main[3] + contents[1])
                time.sleep(0.1)
                run("xdotool", "click", "--repeat", "2", "--delay", str(delay), "1")
                self.p.wait_shown("book", timeout=SLACK)
                time.sleep(1.0)
                self.assertEqual(self.ink_in_view(), 0, "a chapter was loaded")
                self.p.click_zone("book", "Label3")
                self.p.wait_hidden("book", timeout=SLACK)


if __name__ == "__main__":
    unittest.main(verbosity=2)
