"""Reads a chapter source file into blocks of styled spans.

The source is UTF-8 text, one paragraph per line, blank lines ignored:

    # title            the chapter title (exactly once, the first line)
    ## heading         a sub-heading
    - item             a bulleted list item
    1. item            a numbered list item (1, 2, 3 ... within one list)
    [^n]: text         a footnote body (only at the end of the file)
    anything else      a body paragraph

Inline, **bold** and *italic* are closed on the line that opens them, and
[^n] marks footnote n.  Footnotes are numbered 1, 2, 3 ... in the order
their marks appear, as a word processor numbers them.
"""

import re
from dataclasses import dataclass, field


class SourceError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")


@dataclass
class Span:
    """A run of text with one look; `footnote` is set for a footnote mark."""
    text: str = ""
    bold: bool = False
    italic: bool = False
    footnote: int = 0


@dataclass
class Block:
    kind: str          # title, heading, bullet, number, para
    spans: list
    line: int
    number: int = 0    # the item's number, for kind "number"
    list_index: int = 0  # which list the item belongs to (1, 2 ... per document)


@dataclass
class Chapter:
    path: str
    blocks: list = field(default_factory=list)
    footnotes: list = field(default_factory=list)   # spans of footnote 1, 2 ...

    @property
    def title(self):
        return plain_text(self.blocks[0].spans)


TITLE = re.compile(r"^# (.+)$")
HEADING = re.compile(r"^## (.+)$")
DEEP_HEADING = re.compile(r"^#{3,} ")
BULLET = re.compile(r"^- (.*)$")
NUMBERED = re.compile(r"^(\d+)\. (.*)$")
FOOTNOTE_BODY = re.compile(r"^\[\^(\d+)\]: ?(.*)$")
INLINE = re.compile(r"\*\*|\*|\[\^(\d+)\]")


def plain_text(spans):
    return "".join(s.text for s in spans)


def parse_inline(text, path, line, allow_marks=True):
    """Splits a line into spans; a footnote mark becomes a span of its own."""
    spans = []
    bold = italic = False
    opened = {}
    pos = 0
    for m in INLINE.finditer(text):
        if m.start() > pos:
            spans.append(Span(text[pos:m.start()], bold, italic))
        token = m.group(0)
        if token == "**":
            bold = not bold
            opened["**"] = m.start()
        elif token == "*":
            italic = not italic
            opened["*"] = m.start()
        else:
            if not allow_marks:
                raise SourceError(path, line, f"footnote mark {token} inside a footnote body")
            spans.append(Span("", bold, italic, footnote=int(m.group(1))))
        pos = m.end()
    if pos < len(text):
        spans.append(Span(text[pos:], bold, italic))
    if bold:
        raise SourceError(path, line, f"unclosed ** (opened at column {opened['**'] + 1})")
    if italic:
        raise SourceError(path, line, f"unclosed * (opened at column {opened['*'] + 1})")
    return [s for s in spans if s.text or s.footnote]


def read_chapter(path):
    with open(path, encoding="utf-8") as f:
        raw = f.read()
    if raw.startswith("\ufeff"):
        raw = raw[1:]
    chapter = Chapter(path)
    bodies = {}        # footnote label -> (spans, line)
    marks = []         # (label, line) in order of appearance
    list_kind = None   # kind of the list the previous block belongs to
    next_number = 0
    lists = 0

    for number, line in enumerate(raw.splitlines(), start=1):
        line = line.rstrip()
        if not line.strip():
            continue
        if not chapter.blocks:
            m = TITLE.match(line)
            if not m:
                raise SourceError(path, number, "the first line must be the chapter title: # title")
            chapter.blocks.append(Block("title", parse_inline(m.group(1), path, number), number))
            marks += [(s.footnote, number) for s in chapter.blocks[-1].spans if s.footnote]
            continue

        m = FOOTNOTE_BODY.match(line)
        if m:
            label = int(m.group(1))
            if label in bodies:
                raise SourceError(path, number, f"a second body for footnote [^{label}]")
            bodies[label] = (parse_inline(m.group(2), path, number, allow_marks=False), number)
            if not m.group(2).strip():
                raise SourceError(path, number, f"footnote [^{label}] has an empty body")
            continue
        if bodies:
            raise SourceError(path, number, "text after the footnote bodies")

        if TITLE.match(line):
            raise SourceError(path, number, "a second title line (# ...); sub-headings are ## ...")
        if DEEP_HEADING.match(line):
            raise SourceError(path, number, "only # (title) and ## (sub-heading) exist")

        kind, text, item = "para", line, 0
        if m := HEADING.match(line):
            kind, text = "heading", m.group(1)
        elif m := BULLET.match(line):
            kind, text = "bullet", m.group(1)
        elif m := NUMBERED.match(line):
            kind, text, item = "number", m.group(2), int(m.group(1))
        if kind in ("bullet", "number") and not text.strip():
            raise SourceError(path, number, "empty list item")

        if kind in ("bullet", "number"):
            if kind != list_kind:
                lists += 1
                next_number = 1
            if kind == "number":
                if item != next_number:
                    raise SourceError(path, number,
                                      f"numbered item {item} out of order (expected {next_number})")
                next_number += 1
            list_kind = kind
        else:
            list_kind = None

        spans = parse_inline(text, path, number)
        marks += [(s.footnote, number) for s in spans if s.footnote]
        chapter.blocks.append(Block(kind, spans, number, item, lists if list_kind else 0))

    if not chapter.blocks:
        raise SourceError(path, 1, "no title line (# title)")

    seen = set()
    for index, (label, line) in enumerate(marks, start=1):
        if label in seen:
            raise SourceError(path, line, f"footnote [^{label}] is marked twice")
        seen.add(label)
        if label not in bodies:
            raise SourceError(path, line, f"footnote [^{label}] has no body")
        if label != index:
            raise SourceError(path, line, f"footnote [^{label}] out of order (expected [^{index}])")
    for label, (_, line) in bodies.items():
        if label not in seen:
            raise SourceError(path, line, f"footnote body [^{label}] has no mark")
    chapter.footnotes = [bodies[label][0] for label in range(1, len(marks) + 1)]
    return chapter
