#!/usr/bin/env python3
"""Each shipped chapter, read back by our RTF reader, is its source text paragraph by
paragraph: what the reader shows is what the writer wrote."""
import os
import subprocess
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RTFCAT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin", "rtfcat")


class ChapterText(unittest.TestCase):
    def test_every_chapter_reads_back_as_its_source(self):
        for n in range(1, 10):
            with self.subTest(chapter=n):
                shown = subprocess.run([RTFCAT, os.path.join(ROOT, "content", "chapters", "trial%d.rtf" % n)],
                                       capture_output=True, text=True, check=True).stdout
                written = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "rtfgen", "expected-text.py"),
                                          os.path.join(ROOT, "content", "chapters", "src", "trial%d.txt" % n)],
                                         capture_output=True, text=True, check=True).stdout
                self.assertEqual(shown.splitlines(), written.splitlines())


if __name__ == "__main__":
    unittest.main(verbosity=2)
