#!/usr/bin/env python3
"""Prints the text a reader should extract from a chapter source's RTF.

One paragraph per line, in document order:
  - title, sub-headings and body paragraphs: their text without the ** and * markers;
  - list items: the list label, a tab, the text (labels "•" for bullets, "N." for numbers);
  - a footnote mark: the footnote's number, where the mark stands;
then, if the chapter has footnotes, one empty line and each footnote body as
its number, a space and its text.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chapter_source import SourceError, read_chapter  # noqa: E402

BULLET = "\u2022"


def line_text(spans):
    return "".join(str(s.footnote) if s.footnote else s.text for s in spans)


def expected_lines(chapter):
    lines = []
    for block in chapter.blocks:
        label = {"bullet": BULLET + "\t", "number": f"{block.number}.\t"}.get(block.kind, "")
        lines.append(label + line_text(block.spans))
    if chapter.footnotes:
        lines.append("")
        lines += [f"{n} {line_text(body)}" for n, body in enumerate(chapter.footnotes, start=1)]
    return lines


def main():
    if len(sys.argv) != 2:
        print("usage: expected-text.py SOURCE", file=sys.stderr)
        return 2
    try:
        chapter = read_chapter(sys.argv[1])
    except SourceError as e:
        print(e, file=sys.stderr)
        return 1
    sys.stdout.buffer.write("".join(line + "\n" for line in expected_lines(chapter)).encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
