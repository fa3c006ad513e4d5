#!/usr/bin/env python3
"""The menu used as a screen reader uses it: the real program's zones pressed through
the real accessibility bus (AT-SPI), on a real X server."""
import os
import re
import subprocess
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
    # One bus for all the tests: pyatspi stays connected to the first bus it meets.
    @classmethod
    def setUpClass(cls):
        cls.bus = AccessibilityBus()
        cls.addClassCleanup(cls.bus.stop)
        cls.atspi = cls.bus.client()

    def setUp(self):
        # No program on the path opens an e-mail address or a web page.
        env = dict(self.bus.program_env(), PATH="/nonexistent", BROWSER=None)
        self.p = Program(BINARY, env=env)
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

    def program_named(self):
        atspi = self.atspi
        for app in atspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.p.proc.pid:
                return app
        return None

    def shown(self, predicate):
        """The first shown accessible of the program that predicate accepts, waited for."""
        atspi = self.atspi
        end = time.monotonic() + SLACK
        while time.monotonic() < end:
            app = self.program_named()
            if app is not None:
                found = atspi.findDescendant(
                    app, lambda a: a.getState().contains(atspi.STATE_SHOWING) and predicate(a))
                if found is not None:
                    return found
            time.sleep(0.05)
        self.fail("nothing shown that matches (%.1f s)" % self.p.elapsed())

    def locales(self):
        """The locale each application on the accessibility bus says its texts are in."""
        def call(dest, method, *args):
            return subprocess.run(["dbus-send", "--bus=" + self.bus.a11y_address, "--print-reply", "--dest=" + dest,
                                   "/org/a11y/atspi/accessible/root", method] + list(args),
                                  capture_output=True, text=True, timeout=10).stdout
        children = call("org.a11y.atspi.Registry", "org.a11y.atspi.Accessible.GetChildren")
        return [re.findall(r'string "([^"]*)"', call(name, "org.a11y.atspi.Application.GetLocale", "uint32:0"))
                for name in re.findall(r'string "(:[0-9.]+)"', children)]

    def test_windows_are_told_apart_and_the_page_link_is_pressed(self):
        atspi = self.atspi
        p = self.p
        p.wait_shown("splash")
        splash = self.shown(lambda a: a.getRole() == atspi.ROLE_DIALOG)
        self.assertEqual(splash.name, "شاشة البداية")
        # The splash picture is named too.
        picture = self.shown(lambda a: a.getRole() == atspi.ROLE_FILLER and a.name)
        self.assertEqual(picture.name, "عنوان الكتاب واسم مؤلفه")
        # Its texts are marked Arabic.
        self.assertEqual(self.locales(), [["ar_SA"]])
        p.click_zone("splash", "Image1")
        p.wait_shown("main", timeout=SLACK)
        menu = self.shown(lambda a: a.getRole() == atspi.ROLE_DIALOG and a.name == "القائمة الرئيسية")
        self.assertTrue(menu.description)

        # Page 2, the foundation: the window is named by its page, and its e-mail link is a
        # link named by its text. The desktop here has no mail program: pressing the link
        # shows the error box over the page window, once.
        self.press("المؤسسة الخيرية")
        p.wait_shown("html", timeout=SLACK)
        page = self.shown(lambda a: a.getRole() == atspi.ROLE_DIALOG and a.name == "المؤسسة الخيرية")
        self.assertTrue(page.description)
        link = self.shown(lambda a: a.getRole() == atspi.ROLE_LINK)
        self.assertEqual(link.name, "info@example.org")
        action = link.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.assertIn("Press", names)
        self.assertTrue(action.doAction(names.index("Press")))
        box = self.shown(lambda a: a.getRole() in (atspi.ROLE_DIALOG, atspi.ROLE_ALERT) and a.name == "خطأ")
        self.assertEqual(box.description, "Cannot open mailto:info@example.org.")
        time.sleep(0.5)
        self.assertEqual(len(p.others()), 1)
        self.assertIn("html", p.shown())


if __name__ == "__main__":
    unittest.main(verbosity=2)
