#!/usr/bin/env python3
"""Writes chapter sources as RTF the way a word processor saves Arabic text.

    rtfgen.py [-d OUTDIR] [--churn P] SOURCE...   write OUTDIR/<name>.rtf for each source
    rtfgen.py --check SOURCE...                   only check the sources

The output is code page 1256 RTF with right-to-left paragraphs, a font table,
a stylesheet, list tables, footnotes and the revision noise of a document
edited over several sessions: runs broken where an edit happened, revision
ids on runs and paragraphs, repeated character properties.  All pseudo-random
choices are seeded from the source's file name, so a source always gives the
same bytes.  A malformed source is reported as FILE:LINE: message.
"""

import argparse
import os
import random
import re
import sys
import zlib

from chapter_source import SourceError, plain_text, read_chapter

CRLF = "\r\n"
WRAP = 200          # a line break goes in at the next token after this many characters

# Fonts: f0 Latin, f1 body Arabic, f2 sub-heading Arabic.
FONT_TABLE = (
    r"{\fonttbl{\f0\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}" + CRLF +
    r"{\f1\fbidi \froman\fcharset178\fprq2 Traditional Arabic;}{\f2\fbidi \froman\fcharset178\fprq2 Simplified Arabic;}}"
)

COLOR_TABLE = (
    r"{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;"
    r"\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;\red255\green255\blue255;" + CRLF +
    r"\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;"
    r"\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;}"
)

PARA_COMMON = r"\widctlpar\wrapdefault\aspalpha\aspnum\faauto"
CHAR_ARABIC = r"\lang1025\langfe1033\cgrid\langnp1025\langfenp1033"

# Paragraph and character properties of each paragraph style, as written after
# \pard\plain; the stylesheet repeats them.
STYLES = {
    "para": (r"\qr \li0\ri0\sa120" + PARA_COMMON + r"\adjustright\rin0\lin0\itap0",
             r"\rtlch\fcs1 \af1\afs32\alang1025 \ltrch\fcs0 \f1\fs32" + CHAR_ARABIC),
    "title": (r"\s1\qc \li0\ri0\sb240\sa240\keepn" + PARA_COMMON + r"\outlinelevel0\adjustright\rin0\lin0\itap0",
              r"\rtlch\fcs1 \ab\af1\afs44\alang1025 \ltrch\fcs0 \b\f1\fs44\cf13" + CHAR_ARABIC.replace(r"\cgrid", r"\kerning32\cgrid")),
    "heading": (r"\s2\qr \li0\ri0\sb240\sa60\keepn" + PARA_COMMON + r"\outlinelevel1\adjustright\rin0\lin0\itap0",
                r"\rtlch\fcs1 \ab\af2\afs34\alang1025 \ltrch\fcs0 \b\f2\fs34" + CHAR_ARABIC),
    "list": (r"\s17\qr \fi-360\li0\ri720\sa60" + PARA_COMMON + r"\adjustright\rin0\lin720\itap0\contextualspace",
             r"\rtlch\fcs1 \af1\afs32\alang1025 \ltrch\fcs0 \f1\fs32" + CHAR_ARABIC),
    "footnote": (r"\s15\qr \li0\ri0" + PARA_COMMON + r"\adjustright\rin0\lin0\itap0",
                 r"\rtlch\fcs1 \af1\afs24\alang1025 \ltrch\fcs0 \f1\fs24" + CHAR_ARABIC),
}
STYLE_OF_BLOCK = {"para": "para", "title": "title", "heading": "heading", "bullet": "list", "number": "list"}
BODY_FONT = {"title": 1, "heading": 2, "list": 1, "para": 1, "footnote": 1}


def stylesheet():
    def style(key, name, extra):
        para, char = STYLES[key]
        return "{" + para + " " + char + " " + extra + " " + name + ";}"
    return ("{\\stylesheet" + style("para", "Normal", r"\snext0") + CRLF +
            style("title", "heading 1", r"\sbasedon0 \snext0") + CRLF +
            style("heading", "heading 2", r"\sbasedon0 \snext0") + CRLF +
            r"{\*\cs10 \additive \ssemihidden Default Paragraph Font;}" + CRLF +
            r"{\*\ts11\tsrowd\trftsWidthB3\trpaddl108\trpaddr108\trpaddfl3\trpaddft3\trpaddfb3\trpaddfr3"
            r"\tblind0\tblindtype3\tscellwidthfts0\tsvertalt\tsbrdrt\tsbrdrl\tsbrdrb\tsbrdrr\tsbrdrdgl\tsbrdrdgr\tsbrdrh\tsbrdrv "
            r"\qr \li0\ri0" + PARA_COMMON + r"\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af0\afs20 \ltrch\fcs0 "
            r"\fs20\lang1024\langfe1024\cgrid\langnp1024\langfenp1024 \snext11 \ssemihidden Normal Table;}" + CRLF +
            style("footnote", "footnote text", r"\sbasedon0 \snext15 \ssemihidden") + CRLF +
            r"{\*\cs16 \additive \rtlch\fcs1 \af0 \ltrch\fcs0 \super \sbasedon10 \ssemihidden footnote reference;}" + CRLF +
            style("list", "List Paragraph", r"\sbasedon0 \snext17") + "}")


PN_SECTION_LEVELS = (
    r"{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta .}}{\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang {\pntxta .}}"
    r"{\*\pnseclvl3\pndec\pnstart1\pnindent720\pnhang {\pntxta .}}{\*\pnseclvl4\pnlcltr\pnstart1\pnindent720\pnhang {\pntxta )}}" + CRLF +
    r"{\*\pnseclvl5\pndec\pnstart1\pnindent720\pnhang {\pntxtb (}{\pntxta )}}{\*\pnseclvl6\pnlcltr\pnstart1\pnindent720\pnhang {\pntxtb (}{\pntxta )}}"
    r"{\*\pnseclvl7\pnlcrm\pnstart1\pnindent720\pnhang {\pntxtb (}{\pntxta )}}" + CRLF +
    r"{\*\pnseclvl8\pnlcltr\pnstart1\pnindent720\pnhang {\pntxtb (}{\pntxta )}}{\*\pnseclvl9\pnlcrm\pnstart1\pnindent720\pnhang {\pntxtb (}{\pntxta )}}"
)

LATIN_WORD = re.compile(r"[A-Za-z](?:[A-Za-z0-9.'\-]*[A-Za-z0-9])?")


def encode_text(text):
    """RTF tokens for text: ASCII as is, code page 1256 as \\'hh, the rest as \\uN?."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\t":
            out.append(r"\tab ")
        elif ch == "\u00a0":
            out.append(r"\~")
        elif " " <= ch < "\x7f":
            out.append(ch)
        else:
            try:
                out.append("".join(f"\\'{b:02x}" for b in ch.encode("cp1256")))
            except UnicodeEncodeError:
                # \uN takes a signed 16-bit UTF-16 unit; "?" is the fallback for \uc1.
                units = ch.encode("utf-16-be")
                for i in range(0, len(units), 2):
                    unit = int.from_bytes(units[i:i + 2], "big")
                    out.append(f"\\u{unit - 65536 if unit > 32767 else unit}?")
    return out


class Output:
    """Collects RTF tokens and breaks lines between tokens, as word processors do."""

    def __init__(self):
        self.parts = []
        self.column = 0

    def raw(self, text):
        self.parts.append(text)
        last = text.rfind("\n")
        self.column = len(text) - last - 1 if last >= 0 else self.column + len(text)

    def token(self, text):
        if self.column > WRAP and text[:1] in ("\\", "{"):
            self.raw(CRLF)
        self.raw(text)

    def tokens(self, items):
        for item in items:
            self.token(item)

    def newline(self):
        self.raw(CRLF)

    def value(self):
        return "".join(self.parts)


# How often an editing session has each habit.  Together with the churn these
# decide how much markup surrounds the text.
HABITS = {"sizes": 0.25, "lang": 0.25, "hich": 0.15, "charrsid": 0.3, "pararsid": 0.2}


class Session:
    """One editing session: its revision id and the habits of the runs it wrote.

    sizes: writes the font size on every run; lang: writes the language triple;
    hich: writes the hi/lo/double-byte font switches; charrsid: records formatting
    revisions on its runs; pararsid: records paragraph revisions.
    """

    def __init__(self, rsid, rng):
        self.rsid = rsid
        for habit, share in HABITS.items():
            setattr(self, habit, rng.random() < share)


class ChapterWriter:
    def __init__(self, chapter, churn):
        self.chapter = chapter
        name = os.path.basename(chapter.path)
        self.rng = random.Random(zlib.crc32(name.encode("utf-8")))
        self.churn = churn
        count = 6 + self.rng.randrange(6) + len(chapter.blocks) // 40
        rsids = sorted(self.rng.sample(range(0x100000, 0xFFFFFF), count))
        self.sessions = [Session(r, self.rng) for r in rsids]
        self.out = Output()
        self.open = None       # properties of the run group that is open
        self.lists = {}        # list index -> (kind, \ls number)

    # Sessions ---------------------------------------------------------

    def session_for_paragraph(self):
        # Most text was typed in the first sessions; later ones mostly edit.
        n = len(self.sessions)
        weights = [max(1, n - i) ** 2 for i in range(n)]
        return self.rng.choices(self.sessions, weights)[0]

    def editing_session(self, after):
        later = [s for s in self.sessions if s.rsid > after.rsid] or self.sessions
        return self.rng.choice(later)

    # Runs ---------------------------------------------------------------

    def run_prefix(self, session, style, bold, italic, latin, extra=""):
        afont = BODY_FONT[style]
        size = {"title": 44, "heading": 34, "footnote": 24}.get(style, 32)
        rtl = r"\rtlch\fcs1 " + (r"\ab" if bold else "") + (r"\ai" if italic else "") + rf"\af{afont}"
        ltr = r"\ltrch\fcs0 " + extra + (r"\b" if bold else "") + (r"\i" if italic else "")
        if session.sizes:
            rtl += rf"\afs{size}"
        if latin:
            ltr += rf"\f0\fs{size - 4}\lang1033\langfe1033\langnp1033"
        else:
            if session.sizes:
                ltr += rf"\fs{size}"
            if session.lang:
                ltr += r"\lang1025\langfe1033\langnp1025"
        ltr += rf"\insrsid{session.rsid}"
        if session.charrsid and (bold or italic or latin):
            ltr += rf"\charrsid{session.rsid}"
        prefix = "{" + rtl + " " + ltr + " "
        if session.hich and not latin:
            prefix += rf"\hich\af{afont}\dbch\af0\loch\f{afont} "
        return prefix

    def split_by_edits(self, text, session):
        """Cuts text where later sessions edited it: mostly at word gaps, now and then inside a word."""
        pieces = []
        start = 0
        current = session
        for i, ch in enumerate(text):
            if i == 0:
                continue
            at_gap = ch == " " or text[i - 1] == " "
            chance = self.churn if at_gap else self.churn / 25
            if self.rng.random() < chance:
                pieces.append((text[start:i], current))
                start = i
                current = session if current is not session and self.rng.random() < 0.6 \
                    else self.editing_session(session)
        pieces.append((text[start:], current))
        return [(t, s) for t, s in pieces if t]

    def write_spans(self, spans, style, session, first_space=False):
        for index, span in enumerate(spans):
            if span.footnote:
                self.write_footnote(span, style, session)
                continue
            text = span.text
            if first_space and index == 0:
                text = " " + text
            pos = 0
            for m in list(LATIN_WORD.finditer(text)) + [None]:
                end = m.start() if m else len(text)
                if end > pos:
                    for piece, s in self.split_by_edits(text[pos:end], session):
                        self.write_run(piece, s, style, span.bold, span.italic, latin=False)
                if m:
                    self.write_run(m.group(0), self.editing_session(session) if self.rng.random() < 0.3 else session,
                                   style, span.bold, span.italic, latin=True)
                    pos = m.end()

    def write_run(self, text, session, style, bold, italic, latin):
        self.run(self.run_prefix(session, style, bold, italic, latin), encode_text(text))

    def run(self, prefix, tokens):
        """Writes text in a run group; a run with the same properties as the open one continues it."""
        if prefix != self.open:
            self.close_run()
            self.out.token(prefix)
            self.open = prefix
        self.out.tokens(tokens)

    def close_run(self):
        if self.open is not None:
            self.out.token("}")
            self.open = None

    def write_footnote(self, span, style, session):
        body = self.chapter.footnotes[span.footnote - 1]
        para, char = STYLES["footnote"]
        self.close_run()
        self.out.token(self.run_prefix(session, style, span.bold, span.italic, False, extra=r"\cs16\super"))
        self.out.token(r"\chftn ")
        self.out.token(r"{\footnote \rtlpar \pard\plain \rtlpar" + para + " ")
        self.out.token(char + " ")
        self.out.token(r"{\rtlch\fcs1 \af1 \ltrch\fcs0 \cs16\super" + rf"\insrsid{session.rsid} \chftn " + "}")
        self.write_spans(body, "footnote", session, first_space=True)
        self.close_run()
        self.out.token("}}")

    # Paragraphs -----------------------------------------------------------

    def list_label(self, block, session):
        kind, _ = self.lists[block.list_index]
        prefix = r"{\listtext\pard\plain\rtlpar \s17 "
        if kind == "bullet":
            prefix += rf"\rtlch\fcs1 \af0\afs32 \ltrch\fcs0 \f0\fs32\insrsid{session.rsid} \loch\af0\dbch\af0\hich\f0 "
            return prefix + r"\'95\tab}"
        prefix += rf"\rtlch\fcs1 \af1\afs32 \ltrch\fcs0 \f1\fs32\lang1025\langfe1033\langnp1025\insrsid{session.rsid} \hich\af1\dbch\af0\loch\f1 "
        return prefix + f"{block.number}.\\tab}}"

    def write_blocks(self):
        previous = None
        last = len(self.chapter.blocks) - 1
        for index, block in enumerate(self.chapter.blocks):
            style = STYLE_OF_BLOCK[block.kind]
            session = self.session_for_paragraph()
            # The label follows the previous paragraph mark, inside its run when one is open.
            if block.kind in ("bullet", "number"):
                self.out.token(self.list_label(block, session))
            # Paragraph properties are restated only when they change; a paragraph
            # formatted in a session that records paragraph revisions carries its id.
            pararsid = session.rsid if session.pararsid else None
            key = (style, block.list_index, pararsid)
            if key != previous:
                self.close_run()
                para, char = STYLES[style]
                if block.list_index:
                    para = para.replace(r"\adjustright", rf"\adjustright\ls{self.lists[block.list_index][1]}")
                if pararsid:
                    para += rf"\pararsid{pararsid}"
                self.out.token(r"\pard\plain \rtlpar" + para + " ")
                self.out.token(char + " ")
            previous = key
            self.write_spans(block.spans, style, session)
            if index == last:
                self.out.token(r"{\*\bkmkstart _GoBack}{\*\bkmkend _GoBack}")
            mark = self.editing_session(session) if self.rng.random() < 0.2 else session
            prefix = self.run_prefix(mark, style, False, False, False)
            if prefix != self.open:
                self.close_run()
                self.out.token(prefix)
                self.open = prefix
            self.out.newline()
            self.out.token(r"\par ")
        self.close_run()

    # Document -------------------------------------------------------------

    def list_tables(self):
        """One simple list shared by all bulleted lists, and one per numbered list,
        so that each numbered list counts from 1 in any reader."""
        kinds = {}
        for block in self.chapter.blocks:
            if block.list_index and block.list_index not in kinds:
                kinds[block.list_index] = block.kind
        if not kinds:
            return ""
        tables, overrides, bullet_id = [], [], None
        for number, (index, kind) in enumerate(sorted(kinds.items()), start=1):
            self.lists[index] = (kind, number)
            if kind == "bullet" and bullet_id is not None:
                list_id = bullet_id
            else:
                list_id = self.rng.randrange(100000000, 2100000000)
                tables.append(self.simple_list(kind, list_id))
                if kind == "bullet":
                    bullet_id = list_id
            overrides.append(rf"{{\listoverride\listid{list_id}\listoverridecount0\ls{number}}}")
        return (r"{\*\listtable" + CRLF.join(tables) + "}" + CRLF +
                r"{\*\listoverridetable" + CRLF.join(overrides) + "}")

    def simple_list(self, kind, list_id):
        template = self.rng.randrange(-2000000000, 2000000000)
        tid = self.rng.randrange(60000000, 70000000)
        if kind == "bullet":
            level = (r"{\listlevel\levelnfc23\levelnfcn23\leveljc2\leveljcn2\levelfollow0\levelstartat1\levelspace0\levelindent0"
                     rf"{{\leveltext\leveltemplateid{tid}\'01\'95;}}{{\levelnumbers;}}\loch\af0\hich\af0\dbch\af0\fbias0 "
                     r"\fi-360\li720\lin720 }")
        else:
            level = (r"{\listlevel\levelnfc0\levelnfcn0\leveljc2\leveljcn2\levelfollow0\levelstartat1\levelspace0\levelindent0"
                     rf"{{\leveltext\leveltemplateid{tid}\'02\'00.;}}{{\levelnumbers\'01;}}\rtlch\fcs1 \af0 \ltrch\fcs0 \fbias0 "
                     r"\fi-360\li720\lin720 }")
        return rf"{{\list\listtemplateid{template}\listsimple{level}{{\listname ;}}\listid{list_id}}}"

    def info(self):
        text = "\n".join(plain_text(b.spans) for b in self.chapter.blocks)
        text += "".join("\n" + plain_text(f) for f in self.chapter.footnotes)
        words = len(text.split())
        chars = len(text.replace(" ", "").replace("\n", ""))
        year = 2004 + self.rng.randrange(3)
        month, day = 1 + self.rng.randrange(12), 1 + self.rng.randrange(28)
        created = rf"\yr{year}\mo{month}\dy{day}\hr{8 + self.rng.randrange(10)}\min{self.rng.randrange(60)}"
        revised = rf"\yr{year + 1}\mo{month}\dy{day}\hr{8 + self.rng.randrange(10)}\min{self.rng.randrange(60)}"
        title = "".join(encode_text(self.chapter.title))
        editor = "".join(encode_text("المحرر"))
        return (r"{\info{\title " + title + "}{\\author " + editor + "}{\\operator " + editor + "}" +
                rf"{{\creatim{created}}}{{\revtim{revised}}}{{\version{len(self.sessions)}}}" +
                rf"{{\edmins{30 * len(self.sessions) + self.rng.randrange(60)}}}{{\nofpages{1 + words // 300}}}" +
                rf"{{\nofwords{words}}}{{\nofchars{chars}}}{{\nofcharsws{len(text)}}}{{\vern24611}}}}")

    def separators(self):
        para = r"\pard\plain \ltrpar\ql \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 "
        char = r"\rtlch\fcs1 \af1\afs32\alang1025 \ltrch\fcs0 \fs24\lang1033\langfe1033\cgrid\langnp1033\langfenp1033 "
        rsid = self.sessions[0].rsid
        groups = []
        for name, word in (("ftnsep", "chftnsep"), ("ftnsepc", "chftnsepc"),
                           ("aftnsep", "chftnsep"), ("aftnsepc", "chftnsepc")):
            groups.append(rf"{{\*\{name} \ltrpar " + para + char +
                          rf"{{\rtlch\fcs1 \af1 \ltrch\fcs0 \insrsid{rsid} \{word} " + CRLF + r"\par }}")
        return CRLF.join(groups)

    def document(self):
        lists = self.list_tables()
        rsids = "".join(rf"\rsid{s.rsid}" for s in self.sessions)
        out = self.out
        out.raw(r"{\rtf1\adeflang1025\ansi\ansicpg1256\uc1\adeff0\deff0\stshfdbch0\stshfloch0\stshfhich0\stshfbi0"
                r"\deflang1033\deflangfe1033" + FONT_TABLE + CRLF)
        out.raw(COLOR_TABLE + CRLF)
        out.raw(stylesheet() + CRLF)
        if lists:
            out.raw(lists + CRLF)
        out.raw(r"{\*\rsidtbl " + rsids + "}" + CRLF)
        out.raw(self.info() + CRLF)
        out.raw(r"\paperw11906\paperh16838\margl1800\margr1800\margt1440\margb1440\gutter0\rtlgutter\rtlsect " + CRLF)
        out.raw(r"\deftab720\widowctrl\ftnbj\aenddoc\ftnrstcont\ftnnar\rtldoc\trackmoves0\trackformatting1\donotembedsysfont0"
                r"\noxlattoyen" + CRLF +
                r"\expshrtn\noultrlspc\dntblnsbdb\nospaceforul\formshade\horzdoc\dgmargin\dghspace180\dgvspace180"
                r"\dghorigin1800\dgvorigin1440\dghshow1\dgvshow1" + CRLF +
                r"\jexpand\viewkind1\viewscale100\pgbrdrhead\pgbrdrfoot\splytwnine\ftnlytwnine\htmautsp\nolnhtadjtbl"
                r"\useltbaln\alntblind\lytcalctblwd\lyttblrtgr\lnbrkrule\nobrkwrptbl\snaptogridincell\allowfieldendsel"
                rf"\wrppunct\asianbrkrule\rsidroot{self.sessions[0].rsid}" + CRLF +
                r"\newtblstyruls\nogrowautofit\fet0" + CRLF)
        out.raw(self.separators() + CRLF)
        out.raw(r"\rtlpar \sectd \rtlsect\linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj " + PN_SECTION_LEVELS + CRLF)
        self.write_blocks()
        out.token("}")
        return out.value()


def write_chapter(source, outdir, churn):
    chapter = read_chapter(source)
    data = ChapterWriter(chapter, churn).document().encode("ascii")
    name = os.path.splitext(os.path.basename(source))[0] + ".rtf"
    target = os.path.join(outdir, name)
    with open(target, "wb") as f:
        f.write(data)
    return target, len(data)


def main():
    parser = argparse.ArgumentParser(description="Write chapter sources as word-processor RTF.")
    parser.add_argument("sources", nargs="+", metavar="SOURCE")
    parser.add_argument("-d", "--outdir", default=".", help="where the .rtf files go (default: .)")
    parser.add_argument("--churn", type=float, default=0.005,
                        help="chance that a later edit breaks the run at a word gap (default: 0.005)")
    parser.add_argument("--check", action="store_true", help="only check the sources")
    args = parser.parse_args()

    failed = False
    for source in args.sources:
        try:
            if args.check:
                read_chapter(source)
                print(f"{source}: ok")
            else:
                target, size = write_chapter(source, args.outdir, args.churn)
                print(f"{target} {size} bytes ({size / 1024:.1f} KiB)")
        except SourceError as e:
            print(e, file=sys.stderr)
            failed = True
        except (OSError, UnicodeDecodeError) as e:
            print(f"{source}:1: {e}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
