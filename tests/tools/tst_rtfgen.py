#!/usr/bin/env python3
"""Checks the chapter generator: its refusals, its output and the shipped chapters."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RTFGEN = os.path.join(ROOT, "tools", "rtfgen", "rtfgen.py")
EXPECTED = os.path.join(ROOT, "tools", "rtfgen", "expected-text.py")
GENERATE = os.path.join(ROOT, "tools", "rtfgen", "generate-chapters")
CHAPTERS = os.path.join(ROOT, "content", "chapters")


def run(*args):
    return subprocess.run([sys.executable, *args], capture_output=True, text=True)


def group_depths(rtf):
    """Depth after each brace, skipping escaped braces and backslashes."""
    depth, lowest = 0, 0
    for token in re.findall(r"\\[\\{}]|[{}]", rtf):
        if token == "{":
            depth += 1
        elif token == "}":
            depth -= 1
            lowest = min(lowest, depth)
    return depth, lowest


class RtfgenTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def source(self, text, name="trial1.txt"):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def generate(self, path):
        result = run(RTFGEN, "-d", self.dir.name, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.splitext(path)[0] + ".rtf", "rb") as f:
            return f.read()

    def test_rejects_malformed_sources(self):
        cases = [
            ("unclosed bold", "# عنوان\nنص **عريض\n", 2, "unclosed **"),
            ("unclosed italic", "# عنوان\n\nنص *مائل\n", 3, "unclosed *"),
            ("mark without body", "# عنوان\nنص[^1]\n", 2, "has no body"),
            ("body without mark", "# عنوان\nنص\n[^1]: حاشية\n", 3, "has no mark"),
            ("marks out of order", "# عنوان\nنص[^2] ثم[^1]\n[^1]: أ\n[^2]: ب\n", 2, "out of order"),
            ("numbered item skipped", "# عنوان\n1. أ\n3. ب\n", 3, "out of order"),
            ("numbered list not from 1", "# عنوان\nنص\n2. أ\n", 3, "out of order"),
            ("no title line", "نص بلا عنوان\n", 1, "chapter title"),
            ("empty file", "\n\n", 1, "no title"),
            ("second title", "# عنوان\n# عنوان آخر\n", 2, "second title"),
            ("text after bodies", "# عنوان\nنص[^1]\n[^1]: حاشية\nنص آخر\n", 4, "after the footnote bodies"),
        ]
        for index, (name, text, line, message) in enumerate(cases):
            with self.subTest(name):
                path = self.source(text, f"case{index}.txt")
                result = run(RTFGEN, "-d", self.dir.name, path)
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"{path}:{line}: ", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(os.path.splitext(path)[0] + ".rtf"))

    def test_same_source_gives_same_bytes(self):
        path = self.source("# عنوان\nنص **عريض** و*مائل* وكلمة Internet[^1].\n- بند\n1. أول\n[^1]: حاشية.\n")
        first = self.generate(path)
        self.assertEqual(self.generate(path), first)

    def test_encodes_text_by_code_page(self):
        rtf = self.generate(self.source("# عنوان\nرقم ١ و{}\\\n")).decode("ascii")
        self.assertIn(r"\'d1\'de\'e3 \u1633? \'e6\{\}\\", rtf.replace("\r\n", ""))
        self.assertTrue(rtf.startswith(r"{\rtf1\adeflang1025\ansi\ansicpg1256"))

    def test_shipped_chapters_are_generated_from_their_sources(self):
        result = subprocess.run([GENERATE, self.dir.name], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        for n in range(1, 10):
            with self.subTest(chapter=n):
                with open(os.path.join(self.dir.name, f"trial{n}.rtf"), "rb") as f:
                    fresh = f.read()
                with open(os.path.join(CHAPTERS, f"trial{n}.rtf"), "rb") as f:
                    self.assertEqual(f.read(), fresh, "run tools/rtfgen/generate-chapters")
                self.assertEqual(group_depths(fresh.decode("ascii")), (0, 0))

    def test_expected_text_of_lists_marks_and_footnotes(self):
        path = self.source("# عنوان\nنص **عريض**[^1].\n- بند\n1. أول\n2. ثان\n[^1]: حاشية *مائلة*.\n")
        result = run(EXPECTED, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout,
                         "عنوان\nنص عريض1.\n\u2022\tبند\n1.\tأول\n2.\tثان\n\n1 حاشية مائلة.\n")


if __name__ == "__main__":
    unittest.main()
