#!/usr/bin/env python3
"""Takes the README's screenshots of the real program on the display scripts/screenshots
started for it.

usage: scripts/lib/screenshots.py BUILD_DIR   (writes docs/screenshots/*.png)
"""
import os
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "lib"))
from desktop import Program, row_centre  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
binary = os.path.join(build, "bin", "risala")
out = os.path.join(ROOT, "docs", "screenshots")
os.makedirs(out, exist_ok=True)

def shot(p, name, window):
    """Saves the named window's rectangle of the screen."""
    time.sleep(0.6)
    w = p.window(window)
    path = os.path.join(out, name + ".png")
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w[4], w[5], w[2], w[3]),
                    "+repage", "-strip", path], check=True)
    print("wrote", os.path.relpath(path, ROOT))


def main():
    p = Program(binary)
    p.wait_shown("splash")
    shot(p, "splash", "splash")
    p.wait_shown("main", timeout=10)
    p.wait_hidden("splash", timeout=10)
    shot(p, "main", "main")
    # Reader on chapter 9.
    p.click_zone("main", "Label4")
    p.wait_shown("book")
    p.click("book", *row_centre("book", 8))
    shot(p, "reader", "book")
    p.click_zone("book", "Label3")
    p.wait_hidden("book")
    # Search for a Latin word found in several chapters, then open the third row.
    p.click_zone("main", "Label5")
    p.wait_shown("search")
    p.click_zone("search", "Edit1")
    p.keys("alt+shift")
    p.type("Internet")
    p.keys("Return")
    time.sleep(0.8)
    shot(p, "search", "search")
    p.click("search", *row_centre("search", 2), repeat=2)
    p.wait_shown("book")
    shot(p, "reader-on-hit", "book")
    p.click_zone("book", "Label3")
    p.wait_hidden("book")
    p.click_zone("search", "Label1")
    p.wait_hidden("search")
    # The first information page.
    p.click_zone("main", "Label6")
    p.wait_shown("html")
    shot(p, "page", "html")
    p.click_zone("html", "Label3")
    p.wait_hidden("html")
    p.stop()
    # The menu at twice the scale.
    p = Program(binary, env={"QT_SCALE_FACTOR": "2"}, scale=2)
    p.wait_shown("splash")
    p.click_zone("splash", "Image1")
    p.wait_shown("main")
    shot(p, "main-200", "main")
    p.stop()


if __name__ == "__main__":
    main()
