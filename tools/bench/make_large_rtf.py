#!/usr/bin/env python3
"""Writes one large RTF document made of the book: chapter 9's header (font, colour and
list tables, the most complete of the nine), then the bodies of chapters 1 to 9, that
whole round repeated, and the document's closing brace.

usage: make_large_rtf.py CHAPTERS_DIR REPEATS OUTPUT.rtf
"""

import os
import sys

BODY_START = b"\\rtlpar \\sectd"


def parts(path):
    with open(path, "rb") as f:
        data = f.read()
    start = data.find(BODY_START)
    end = data.rstrip().rfind(b"}")   # the brace that closes the document
    if start < 0 or end < start:
        sys.exit(f"{path}: no body found")
    return data[:start], data[start:end]


def main(chapters, repeats, output):
    header, _ = parts(os.path.join(chapters, "trial9.rtf"))
    bodies = [parts(os.path.join(chapters, f"trial{n}.rtf"))[1] for n in range(1, 10)]
    with open(output, "wb") as f:
        f.write(header)
        for _ in range(repeats):
            for body in bodies:
                f.write(body)
        f.write(b"}\r\n")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
