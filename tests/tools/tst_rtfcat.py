#!/usr/bin/env python3
"""rtfcat's command line: each case is the arguments (and standard input), the first
line it prints on standard output and on standard error, and its exit status."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RTFCAT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin", "rtfcat")
VERSION = sys.argv.pop(1) if len(sys.argv) > 1 else "0.1.0"

ONE = rb"{\rtf1\ansi one\par two\par}"
NOTE = rb"{\rtf1\ansi body\chftn{\footnote\chftn note}\par}"


def first(text):
    return text.splitlines()[0] if text else ""


class RtfcatCommandLine(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        for name, data in (("one.rtf", ONE), ("note.rtf", NOTE)):
            with open(self.path(name), "wb") as f:
                f.write(data)
        os.mkdir(self.path("folder"))
        os.mkfifo(self.path("pipe"))
        with open(self.path("locked.rtf"), "wb") as f:
            f.write(ONE)
        os.chmod(self.path("locked.rtf"), 0)

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def run_rtfcat(self, args, stdin=b""):
        return subprocess.run([RTFCAT, *args], input=stdin, capture_output=True, timeout=60)

    def test_command_lines(self):
        p = self.path
        unreadable = "Permission denied" if os.geteuid() != 0 else None
        cases = [
            # arguments, standard input, first line out, first line of errors, status
            (["--help"], b"", "Usage: rtfcat [--body] FILE...", "", 0),
            (["--version"], b"", "rtfcat (risala) " + VERSION, "", 0),
            ([p("one.rtf")], b"", "one", "", 0),
            (["-"], ONE, "one", "", 0),
            ([p("note.rtf")], b"", "body1", "", 0),
            (["--body", p("note.rtf")], b"", "body1", "", 0),
            ([p("note.rtf"), p("one.rtf")], b"", "body1", "", 0),
            ([p("missing.rtf")], b"", "", "rtfcat: %s: No such file or directory" % p("missing.rtf"), 1),
            ([p("missing.rtf"), p("one.rtf")], b"", "one",
             "rtfcat: %s: No such file or directory" % p("missing.rtf"), 1),
            ([p("folder")], b"", "", "rtfcat: %s: Is a directory" % p("folder"), 1),
            # A pipe named as a file is turned away at once, never waited on.
            ([p("pipe")], b"", "", "rtfcat: %s: not a regular file" % p("pipe"), 1),
            (["--", "--help"], b"", "", "rtfcat: --help: No such file or directory", 1),
            (["-", "-"], ONE, "one", "rtfcat: standard input: already read", 1),
            ([], b"", "", "rtfcat: no file given", 2),
            (["--body"], b"", "", "rtfcat: no file given", 2),
            (["--bogus", p("one.rtf")], b"", "", "rtfcat: unknown option '--bogus'", 2),
            (["-x"], b"", "", "rtfcat: unknown option '-x'", 2),
        ]
        if unreadable:
            cases.append(([p("locked.rtf")], b"", "", "rtfcat: %s: %s" % (p("locked.rtf"), unreadable), 1))
        for args, stdin, out, err, status in cases:
            with self.subTest(args=args):
                result = self.run_rtfcat(args, stdin)
                self.assertEqual(first(result.stdout.decode()), out)
                self.assertEqual(first(result.stderr.decode()), err)
                self.assertEqual(result.returncode, status)

    def test_several_files_print_in_order_and_body_drops_notes(self):
        both = self.run_rtfcat([self.path("note.rtf"), self.path("missing.rtf"), "-", "--body",
                                self.path("note.rtf")], ONE)
        # --body applies to the whole run, wherever it stands.
        self.assertEqual(both.stdout.decode().splitlines(), ["body1", "one", "two", "body1"])
        self.assertEqual(both.returncode, 1)
        self.assertEqual(self.run_rtfcat([self.path("note.rtf")]).stdout.decode().splitlines(),
                         ["body1", "", "1 note"])

    def test_links_qt_core_and_icu_only(self):
        libraries = subprocess.run(["ldd", RTFCAT], capture_output=True, text=True, check=True).stdout
        qt = sorted({line.split()[0] for line in libraries.splitlines() if "libQt6" in line})
        self.assertEqual(qt, ["libQt6Core.so.6"])
        self.assertIn("libicuuc", libraries)


if __name__ == "__main__":
    unittest.main(verbosity=2)
