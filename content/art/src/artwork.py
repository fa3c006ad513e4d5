"""Drawing of the five window pictures and the program icon, as SVG.

Every button and panel is placed from the rectangles of the window's layout
(the .ui file), which tools/art/render-art reads and passes in; nothing here
repeats a zone's position. Each window function returns a Picture: the SVG
text and the record of what it drew where, which the renderer writes to
geometry.json.

Placeholder wording: the book title, the author's name, the emblem and the
rights line stand in for the rights holder's own artwork and name nothing real.
"""

import math
from dataclasses import dataclass
from xml.sax.saxutils import escape

TITLE = "رسالة في صفات الداعية"
AUTHOR = "اسم المؤلف"
RIGHTS = "جميع الحقوق محفوظة للمؤسسة الخيرية"
CONTENTS_HEADING = "الفهرس"
TEXT_HEADING = "النص"
SEARCH_HEADING = "البحث في الكتاب"

CALLIGRAPHY = "Amiri"            # titles and headings
CAPTION = "Noto Naskh Arabic"    # button captions and small print

# Palette: warm cream ground, brown frame, gold accents.
CREAM_LIGHT = "#fbf5e6"
CREAM = "#f3e7cb"
CREAM_DARK = "#e6d3a8"
BROWN_DARK = "#3e2412"
BROWN = "#5e3819"
BROWN_MID = "#8a5a2e"
GOLD = "#c9a257"
GOLD_LIGHT = "#ecd59a"
INK = "#4a2a12"

# How far a black panel reaches beyond the control it carries.
PANEL_MARGIN = 3


@dataclass(frozen=True)
class Rect:
    x: float
    y: float
    w: float
    h: float

    @property
    def right(self):
        return self.x + self.w

    @property
    def bottom(self):
        return self.y + self.h

    @property
    def cx(self):
        return self.x + self.w / 2

    @property
    def cy(self):
        return self.y + self.h / 2

    def inset(self, dx, dy=None):
        dy = dx if dy is None else dy
        return Rect(self.x + dx, self.y + dy, self.w - 2 * dx, self.h - 2 * dy)

    def clip(self, other):
        x, y = max(self.x, other.x), max(self.y, other.y)
        return Rect(x, y, min(self.right, other.right) - x, min(self.bottom, other.bottom) - y)

    def as_list(self):
        return [round(v, 2) for v in (self.x, self.y, self.w, self.h)]


@dataclass
class Zone:
    rect: Rect
    caption: str


@dataclass
class Control:
    kind: str
    rect: Rect
    visible: bool = True


@dataclass
class Layout:
    """What a window's .ui file says: picture size, hot zones and controls by name."""
    width: int
    height: int
    zones: dict
    controls: dict


def _estimate_width(text, size, family, weight):
    return len(text) * size * 0.5


_measure = _estimate_width


def set_text_measure(measure):
    """Install the renderer's exact text measure: measure(text, size, family, weight) -> ink width in pixels."""
    global _measure
    _measure = measure


def text_width(text, size, family=None, weight="bold"):
    return _measure(text, size, family or CAPTION, weight)


def fitted_size(text, size, room, family=None, weight="bold"):
    """The largest size up to `size` at which `text` is at most `room` pixels wide."""
    width = text_width(text, size, family, weight)
    return size if width <= room else size * room / width


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


QUOTE = {'"': "&quot;"}


def attrs(**kw):
    """SVG attributes from keyword arguments: fill_opacity becomes fill-opacity; None leaves one out."""
    return " ".join(f'{k.replace("_", "-")}="{escape(str(v), QUOTE)}"' for k, v in kw.items() if v is not None)


class Picture:
    """An SVG document being built, and the record of what was drawn where."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.bounds = Rect(0, 0, width, height)
        self.parts = []
        self.drawn = {"zones": {}, "controls": {}, "undrawn": {}}

    def add(self, text):
        self.parts.append(text)

    def el(self, tag, **kw):
        self.add(f"<{tag} {attrs(**kw)}/>")

    def rect(self, r, **kw):
        self.el("rect", x=fmt(r.x), y=fmt(r.y), width=fmt(r.w), height=fmt(r.h), **kw)

    def text(self, x, y, s, size, family=CAPTION, weight="normal", fill=INK, anchor="middle", **kw):
        self.add(f'<text {attrs(x=fmt(x), y=fmt(y), font_family=family, font_size=fmt(size), font_weight=weight, fill=fill, text_anchor=anchor, direction="rtl", **kw)}>{escape(s)}</text>')

    def zone(self, name, zone, drawn):
        self.drawn["zones"][name] = {"rect": zone.rect.as_list(), "caption": zone.caption, "drawn": drawn.clip(self.bounds).as_list()}

    def control(self, name, control, panel):
        self.drawn["controls"][name] = {"rect": control.rect.as_list(), "panel": panel.as_list()}

    def svg(self):
        head = f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{self.width}" height="{self.height}" viewBox="0 0 {self.width} {self.height}">'
        return "\n".join([head, DEFS, *self.parts, "</svg>", ""])


def _lattice_tile(size=44):
    """One tile of the faint background lattice: an eight-pointed star outline with quarter stars at the corners."""
    c = size / 2
    shapes = []
    for cx, cy in ((c, c), (0, 0), (size, 0), (0, size), (size, size)):
        pts = []
        for i in range(16):
            a = math.pi * i / 8
            r = size * 0.3 if i % 2 == 0 else size * 0.3 * math.cos(math.pi / 4) / math.cos(math.pi / 8)
            pts.append(f"{fmt(cx + r * math.sin(a))},{fmt(cy - r * math.cos(a))}")
        shapes.append(f'<polygon points="{" ".join(pts)}"/>')
    return (f'<pattern id="lattice" width="{size}" height="{size}" patternUnits="userSpaceOnUse">'
            f'<g fill="none" stroke="#7a4d22" stroke-opacity="0.09" stroke-width="0.9">{"".join(shapes)}</g></pattern>')


DEFS = f"""<defs>
 {_lattice_tile()}
 <linearGradient id="ground" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{CREAM_LIGHT}"/><stop offset="0.6" stop-color="{CREAM}"/><stop offset="1" stop-color="{CREAM_DARK}"/>
 </linearGradient>
 <radialGradient id="glow" cx="0.5" cy="0.4" r="0.75">
  <stop offset="0" stop-color="#fffaf0" stop-opacity="0.7"/><stop offset="0.7" stop-color="#fffaf0" stop-opacity="0"/>
  <stop offset="1" stop-color="#7a4d22" stop-opacity="0.16"/>
 </radialGradient>
 <linearGradient id="frame" x1="0" y1="0" x2="1" y2="1">
  <stop offset="0" stop-color="{BROWN_MID}"/><stop offset="0.5" stop-color="{BROWN}"/><stop offset="1" stop-color="{BROWN_DARK}"/>
 </linearGradient>
 <linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{GOLD_LIGHT}"/><stop offset="0.5" stop-color="{GOLD}"/><stop offset="1" stop-color="#a57b34"/>
 </linearGradient>
 <linearGradient id="button" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#9b6837"/><stop offset="0.48" stop-color="#74461f"/><stop offset="0.52" stop-color="#643a19"/><stop offset="1" stop-color="#4b2b12"/>
 </linearGradient>
 <linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fff3d6" stop-opacity="0.42"/><stop offset="1" stop-color="#fff3d6" stop-opacity="0.04"/>
 </linearGradient>
 <radialGradient id="round" cx="0.4" cy="0.32" r="0.75">
  <stop offset="0" stop-color="#a8743f"/><stop offset="0.6" stop-color="#6a3f1c"/><stop offset="1" stop-color="#3e2412"/>
 </radialGradient>
 <radialGradient id="closeRound" cx="0.4" cy="0.32" r="0.75">
  <stop offset="0" stop-color="#b5573a"/><stop offset="0.6" stop-color="#7c2d18"/><stop offset="1" stop-color="#4a180c"/>
 </radialGradient>
 <linearGradient id="plaque" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fff8e6"/><stop offset="1" stop-color="#ead7ab"/>
 </linearGradient>
 <linearGradient id="bevel" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#6b4423"/><stop offset="1" stop-color="{GOLD_LIGHT}"/>
 </linearGradient>
 <filter id="shadow" x="-20%" y="-30%" width="140%" height="170%" color-interpolation-filters="sRGB">
  <feGaussianBlur in="SourceAlpha" stdDeviation="1.6"/>
  <feOffset dx="0" dy="1.6" result="blur"/>
  <feComponentTransfer><feFuncA type="linear" slope="0.45"/></feComponentTransfer>
  <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
 </filter>
 <filter id="softshadow" x="-10%" y="-10%" width="120%" height="130%" color-interpolation-filters="sRGB">
  <feGaussianBlur in="SourceAlpha" stdDeviation="2.5"/>
  <feOffset dx="0" dy="2"/>
  <feComponentTransfer><feFuncA type="linear" slope="0.3"/></feComponentTransfer>
  <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
 </filter>
 <filter id="grain" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">
  <feTurbulence type="fractalNoise" baseFrequency="0.8" numOctaves="2" seed="7" result="noise"/>
  <feColorMatrix in="noise" type="matrix" values="0 0 0 0 0.45  0 0 0 0 0.3  0 0 0 0 0.12  0 0 0 0.09 0"/>
 </filter>
 <filter id="emboss" x="-5%" y="-20%" width="110%" height="150%" color-interpolation-filters="sRGB">
  <feOffset in="SourceAlpha" dx="0" dy="1" result="down"/>
  <feFlood flood-color="#fff8e8" flood-opacity="0.9"/>
  <feComposite in2="down" operator="in" result="light"/>
  <feMerge><feMergeNode in="light"/><feMergeNode in="SourceGraphic"/></feMerge>
 </filter>
</defs>"""


# ---------------------------------------------------------------- ornaments

def star_points(cx, cy, r_outer, r_inner, n=8):
    pts = []
    for i in range(2 * n):
        a = math.pi * i / n
        r = r_outer if i % 2 == 0 else r_inner
        pts.append(f"{fmt(cx + r * math.sin(a))},{fmt(cy - r * math.cos(a))}")
    return " ".join(pts)


def eight_fold_star(p, cx, cy, r, fill, stroke=None, stroke_width=1.0):
    """The eight-pointed star of two overlapping squares."""
    pts = []
    for i in range(16):
        a = math.pi * i / 8
        # the inner corners, where the two squares' edges cross
        rr = r if i % 2 == 0 else r * math.cos(math.pi / 4) / math.cos(math.pi / 8)
        pts.append(f"{fmt(cx + rr * math.sin(a))},{fmt(cy - rr * math.cos(a))}")
    p.el("polygon", points=" ".join(pts), fill=fill, stroke=stroke, stroke_width=fmt(stroke_width) if stroke else None,
         stroke_linejoin="round")


def diamond(p, cx, cy, r, fill):
    p.el("polygon", points=f"{fmt(cx)},{fmt(cy - r)} {fmt(cx + r)},{fmt(cy)} {fmt(cx)},{fmt(cy + r)} {fmt(cx - r)},{fmt(cy)}", fill=fill)


def flourish(p, cx, y, half_gap, length, colour=BROWN_MID):
    """A heading's side ornament: a fading line with a diamond, on both sides of cx."""
    for side in (-1, 1):
        x0 = cx + side * half_gap
        x1 = cx + side * (half_gap + length)
        p.el("line", x1=fmt(x0), y1=fmt(y), x2=fmt(x1), y2=fmt(y), stroke=colour, stroke_width="1.2", stroke_linecap="round")
        p.el("line", x1=fmt(x0 + side * 6), y1=fmt(y + 3), x2=fmt(x1 - side * 14), y2=fmt(y + 3), stroke=GOLD, stroke_width="0.8",
             stroke_linecap="round")
        diamond(p, x0 + side * 2, y, 3.2, GOLD)
        diamond(p, x1, y, 2.2, colour)


def emblem(p, cx, cy, r):
    """The rights holder's placeholder emblem: rings, an eight-pointed star and a rosette. No lettering."""
    p.add('<g filter="url(#shadow)">')
    p.el("circle", cx=fmt(cx), cy=fmt(cy), r=fmt(r), fill="url(#gold)")
    p.el("circle", cx=fmt(cx), cy=fmt(cy), r=fmt(r * 0.88), fill=BROWN)
    p.add("</g>")
    for i in range(24):
        a = 2 * math.pi * i / 24
        p.el("circle", cx=fmt(cx + r * 0.8 * math.cos(a)), cy=fmt(cy + r * 0.8 * math.sin(a)), r=fmt(r * 0.035), fill=GOLD_LIGHT)
    eight_fold_star(p, cx, cy, r * 0.66, "url(#gold)")
    eight_fold_star(p, cx, cy, r * 0.5, BROWN_DARK)
    p.el("circle", cx=fmt(cx), cy=fmt(cy), r=fmt(r * 0.3), fill="none", stroke=GOLD_LIGHT, stroke_width=fmt(r * 0.04))
    p.el("polygon", points=star_points(cx, cy, r * 0.24, r * 0.1, 8), fill=GOLD_LIGHT)


def corner_rosette(p, cx, cy, r):
    eight_fold_star(p, cx, cy, r, "url(#gold)", stroke=BROWN_DARK, stroke_width=0.6)
    p.el("circle", cx=fmt(cx), cy=fmt(cy), r=fmt(r * 0.38), fill=BROWN)


# ---------------------------------------------------------------- ground and frame

def ground_and_frame(p, band=5, ornaments=True):
    """Cream ground with a paper grain inside a brown frame with a gold fillet and a fine inner rule."""
    w, h = p.width, p.height
    p.rect(p.bounds, fill="url(#frame)")
    inner = p.bounds.inset(band)
    p.rect(inner, rx="6", fill="url(#ground)")
    p.rect(inner, rx="6", fill="url(#lattice)")
    p.rect(inner, rx="6", fill="url(#glow)")
    p.rect(inner, rx="6", fill="#000", filter="url(#grain)")
    p.rect(p.bounds.inset(band - 2.5), rx="7", fill="none", stroke="url(#gold)", stroke_width="1.3")
    p.rect(p.bounds.inset(band + 3), rx="4", fill="none", stroke=BROWN_MID, stroke_width="0.8", stroke_opacity="0.7")
    if ornaments:
        for x, y in ((band + 3, band + 3), (w - band - 3, band + 3), (band + 3, h - band - 3), (w - band - 3, h - band - 3)):
            diamond(p, x, y, 3.5, GOLD)


def inlay(p, r, radius=10, fill="#efdfb9", opacity=0.55):
    """A slightly darker cartouche set into the ground, framed by a gold rule."""
    p.rect(r, rx=fmt(radius), fill=fill, fill_opacity=fmt(opacity))
    p.rect(r, rx=fmt(radius), fill="none", stroke=GOLD, stroke_width="1.1")
    p.rect(r.inset(3), rx=fmt(max(radius - 3, 1)), fill="none", stroke=BROWN_MID, stroke_width="0.6", stroke_opacity="0.6")


# ---------------------------------------------------------------- buttons

def plate(p, r, radius):
    """The common body of every drawn button: brown gradient, gold edge, gloss, soft shadow."""
    p.add('<g filter="url(#shadow)">')
    p.rect(r, rx=fmt(radius), fill="url(#button)", stroke="url(#gold)", stroke_width="1.3")
    p.add("</g>")
    gloss = Rect(r.x + 2, r.y + 2, r.w - 4, r.h / 2 - 2)
    p.rect(gloss, rx=fmt(max(radius - 2, 1)), fill="url(#gloss)")
    p.rect(r.inset(2.2), rx=fmt(max(radius - 2, 1)), fill="none", stroke="#f6dfa5", stroke_width="0.6", stroke_opacity="0.45")


def caption_on_plate(p, r, caption, size, dx=0.0):
    baseline = r.cy + size * 0.36
    p.text(r.cx + dx, baseline + 0.8, caption, size, weight="bold", fill="#2a160a", fill_opacity="0.5")
    p.text(r.cx + dx, baseline, caption, size, weight="bold", fill="#fff3d6")


def menu_button(p, name, zone, size=17):
    """A main-menu command button filling its zone."""
    r = zone.rect.inset(1.5)
    plate(p, r, 11)
    caption_on_plate(p, r, zone.caption, fitted_size(zone.caption, size, r.w - 16))
    p.zone(name, zone, r)


def round_buttons(p, minimise_name, minimise, close_name, close):
    """The round minimise and close buttons of the top right, one size for the pair, each on its zone."""
    d = min(minimise.rect.w, minimise.rect.h, close.rect.w, close.rect.h) - 2
    cy = (minimise.rect.cy + close.rect.cy) / 2
    for name, zone, is_close in ((minimise_name, minimise, False), (close_name, close, True)):
        zr = zone.rect
        # Share the row when it still fits the zone; otherwise centre on the zone itself.
        y = cy if zr.y <= cy - d / 2 and cy + d / 2 <= zr.bottom else zr.cy
        c = Rect(zr.cx - d / 2, y - d / 2, d, d)
        p.add('<g filter="url(#shadow)">')
        p.el("circle", cx=fmt(c.cx), cy=fmt(c.cy), r=fmt(d / 2), fill="url(#closeRound)" if is_close else "url(#round)",
             stroke="url(#gold)", stroke_width="1.3")
        p.add("</g>")
        p.el("ellipse", cx=fmt(c.cx), cy=fmt(c.y + d * 0.3), rx=fmt(d * 0.3), ry=fmt(d * 0.17), fill="#fff3d6", fill_opacity="0.28")
        s = d * 0.2
        if is_close:
            p.el("path", d=f"M{fmt(c.cx - s)},{fmt(c.cy - s)} L{fmt(c.cx + s)},{fmt(c.cy + s)} M{fmt(c.cx + s)},{fmt(c.cy - s)} L{fmt(c.cx - s)},{fmt(c.cy + s)}",
                 stroke="#fff3d6", stroke_width=fmt(max(d * 0.1, 1.6)), stroke_linecap="round")
        else:
            p.el("line", x1=fmt(c.cx - s * 1.1), y1=fmt(c.cy + s * 0.3), x2=fmt(c.cx + s * 1.1), y2=fmt(c.cy + s * 0.3),
                 stroke="#fff3d6", stroke_width=fmt(max(d * 0.1, 1.6)), stroke_linecap="round")
        p.zone(name, zone, c)


def arrow_icon(p, cx, cy, s, colour="#fff3d6"):
    """An arrow pointing right, the way back and out in a right-to-left window."""
    p.el("path", d=f"M{fmt(cx - s)},{fmt(cy)} L{fmt(cx + s * 0.55)},{fmt(cy)} M{fmt(cx + s * 0.05)},{fmt(cy - s * 0.6)} L{fmt(cx + s)},{fmt(cy)} L{fmt(cx + s * 0.05)},{fmt(cy + s * 0.6)}",
         fill="none", stroke=colour, stroke_width=fmt(max(s * 0.28, 1.6)), stroke_linecap="round", stroke_linejoin="round")


def exit_icon(p, cx, cy, s, colour="#fff3d6"):
    """A door frame with an arrow leaving it to the right."""
    p.el("path", d=f"M{fmt(cx + s * 0.1)},{fmt(cy - s)} L{fmt(cx - s)},{fmt(cy - s)} L{fmt(cx - s)},{fmt(cy + s)} L{fmt(cx + s * 0.1)},{fmt(cy + s)}",
         fill="none", stroke=colour, stroke_width=fmt(max(s * 0.2, 1.3)), stroke_linejoin="round", stroke_linecap="round")
    arrow_icon(p, cx + s * 0.25, cy, s * 0.8, colour)


def printer_icon(p, cx, cy, s, colour="#fff3d6"):
    sw = fmt(max(s * 0.16, 1.2))
    p.rect(Rect(cx - s * 0.55, cy - s, s * 1.1, s * 0.7), fill="none", stroke=colour, stroke_width=sw)          # paper in
    p.rect(Rect(cx - s, cy - s * 0.35, s * 2, s * 0.95), rx=fmt(s * 0.2), fill=colour)                          # body
    p.rect(Rect(cx - s * 0.55, cy + s * 0.15, s * 1.1, s * 0.85), fill="#6b4020", stroke=colour, stroke_width=sw)  # paper out
    p.el("line", x1=fmt(cx - s * 0.35), y1=fmt(cy + s * 0.45), x2=fmt(cx + s * 0.35), y2=fmt(cy + s * 0.45), stroke=colour, stroke_width=fmt(max(s * 0.1, 0.8)))
    p.el("line", x1=fmt(cx - s * 0.35), y1=fmt(cy + s * 0.7), x2=fmt(cx + s * 0.2), y2=fmt(cy + s * 0.7), stroke=colour, stroke_width=fmt(max(s * 0.1, 0.8)))


def magnifier_icon(p, cx, cy, s, colour="#fff3d6"):
    p.el("circle", cx=fmt(cx - s * 0.18), cy=fmt(cy - s * 0.18), r=fmt(s * 0.58), fill="none", stroke=colour, stroke_width=fmt(max(s * 0.22, 1.4)))
    p.el("line", x1=fmt(cx + s * 0.25), y1=fmt(cy + s * 0.25), x2=fmt(cx + s * 0.85), y2=fmt(cy + s * 0.85), stroke=colour,
         stroke_width=fmt(max(s * 0.3, 1.8)), stroke_linecap="round")


def caption_button(p, name, zone, icon, size=15, height=None):
    """A small button for Back, Print and Search: the icon on the leading (right) side, the caption after it.

    The plate fills the zone less a small margin; `height` narrows it around the zone's middle.
    """
    r = zone.rect.inset(2, 2)
    if height is not None and height < r.h:
        r = Rect(r.x, zone.rect.cy - height / 2, r.w, height)
    plate(p, r, min(9, r.h / 2))
    icon_caption(p, r, zone.caption, icon, size, pad=5)
    p.zone(name, zone, r)


def frame_tab(p, name, zone, icon, size=15):
    """A caption on a tab that rises from the bottom frame, for a zone that reaches the picture's edge."""
    r = Rect(zone.rect.x + 1, zone.rect.y + 1, zone.rect.w - 2, p.height - zone.rect.y - 1)
    radius = 9
    path = (f"M{fmt(r.x - 6)},{fmt(r.bottom)} Q{fmt(r.x)},{fmt(r.bottom)} {fmt(r.x)},{fmt(r.bottom - 6)} L{fmt(r.x)},{fmt(r.y + radius)} "
            f"Q{fmt(r.x)},{fmt(r.y)} {fmt(r.x + radius)},{fmt(r.y)} L{fmt(r.right - radius)},{fmt(r.y)} "
            f"Q{fmt(r.right)},{fmt(r.y)} {fmt(r.right)},{fmt(r.y + radius)} L{fmt(r.right)},{fmt(r.bottom - 6)} "
            f"Q{fmt(r.right)},{fmt(r.bottom)} {fmt(r.right + 6)},{fmt(r.bottom)} Z")
    p.add('<g filter="url(#shadow)">')
    p.el("path", d=path, fill="url(#button)")
    p.add("</g>")
    p.el("path", d=path, fill="none", stroke="url(#gold)", stroke_width="1.3")
    p.rect(Rect(r.x + 2, r.y + 2, r.w - 4, r.h / 2 - 2), rx="7", fill="url(#gloss)")
    icon_caption(p, Rect(r.x, r.y, r.w, r.h - 3), zone.caption, icon, size, pad=5)
    p.zone(name, zone, r)


def icon_caption(p, r, caption, icon, size, pad):
    """An icon and a caption centred together in r, the icon on the right as right-to-left reading puts it first."""
    icon_size = min(r.h * 0.26, 6.5)
    gap = 4
    room = r.w - 2 * pad - 2 * icon_size - gap
    size = fitted_size(caption, size, room)
    width = text_width(caption, size)
    start = r.cx + (width + gap + 2 * icon_size) / 2
    icon(p, start - icon_size, r.cy, icon_size)
    text_centre = start - 2 * icon_size - gap - width / 2
    caption_on_plate(p, Rect(text_centre - 1, r.y, 2, r.h), caption, size)


# ---------------------------------------------------------------- panels and headings

def panel(p, name, control):
    """The black field a control sits in: a few pixels larger than the control, in a bevelled gold inlay."""
    r = control.rect.inset(-PANEL_MARGIN)
    outer = r.inset(-1.5)
    p.rect(outer.inset(-1), rx="4", fill="none", stroke=BROWN_MID, stroke_width="1", stroke_opacity="0.55", filter="url(#softshadow)")
    p.rect(outer, rx="3.5", fill="url(#bevel)")
    p.rect(r, rx="2.5", fill="#000")
    p.control(name, control, r)


def heading(p, cx, baseline, text, size, ornament_length):
    p.add('<g filter="url(#emboss)">')
    p.text(cx, baseline, text, size, family=CALLIGRAPHY, weight="bold", fill=INK)
    p.add("</g>")
    gap = text_width(text, size, CALLIGRAPHY) / 2 + 14
    flourish(p, cx, baseline - size * 0.3, gap, ornament_length)


def title_cartouche(p, r, size):
    """The book's title in calligraphic type in a framed cartouche, with rosettes at its ends."""
    p.add('<g filter="url(#softshadow)">')
    p.rect(r, rx=fmt(r.h / 2), fill="url(#plaque)", stroke="url(#gold)", stroke_width="2")
    p.add("</g>")
    p.rect(r.inset(4), rx=fmt(r.h / 2 - 4), fill="none", stroke=BROWN_MID, stroke_width="0.8")
    p.rect(r.inset(6.5), rx=fmt(r.h / 2 - 6.5), fill="none", stroke=GOLD, stroke_width="0.6", stroke_dasharray="1 3", stroke_linecap="round")
    for x in (r.x + r.h / 2, r.right - r.h / 2):
        corner_rosette(p, x, r.cy, r.h * 0.2)
    size = fitted_size(TITLE, size, r.w - 2 * r.h * 0.88, CALLIGRAPHY)
    p.add('<g filter="url(#emboss)">')
    p.text(r.cx, r.cy + size * 0.3, TITLE, size, family=CALLIGRAPHY, weight="bold", fill=INK)
    p.add("</g>")


def author_plaque(p, r, size):
    p.add('<g filter="url(#shadow)">')
    p.rect(r, rx="8", fill="url(#button)", stroke="url(#gold)", stroke_width="1.6")
    p.add("</g>")
    p.rect(r.inset(4), rx="5", fill="none", stroke=GOLD_LIGHT, stroke_width="0.7", stroke_opacity="0.8")
    for x in (r.x + 16, r.right - 16):
        eight_fold_star(p, x, r.cy, 5, GOLD_LIGHT)
    p.text(r.cx, r.cy + size * 0.33, AUTHOR, size, family=CALLIGRAPHY, weight="bold", fill=GOLD_LIGHT)


def books(p, x, y, scale=1.0):
    """A shelf of standing books and a small stack beside them; (x, y) is the shelf's top left."""
    p.add(f'<g transform="translate({fmt(x)} {fmt(y)}) scale({fmt(scale)})">')
    x = y = 0
    spines = [  # width, height, colour, lean
        (24, 112, "#6e2a1e", 0), (20, 100, "#2f4a3a", 0), (28, 120, "#5a3a1c", 0), (18, 94, "#263a55", 0),
        (26, 108, "#7a5a22", 0), (22, 116, "#4e1f1a", 0), (20, 98, "#35503f", -12),
    ]
    shelf_w = 330
    p.add('<g filter="url(#softshadow)">')
    p.rect(Rect(x, y, shelf_w, 9), rx="2", fill="url(#frame)")
    p.add("</g>")
    p.rect(Rect(x, y, shelf_w, 2), fill=GOLD, fill_opacity="0.6")
    bx = x + 12
    for w, h, colour, lean in spines:
        top = y - h
        body = f'<g transform="rotate({lean} {fmt(bx + w)} {fmt(y)})">' if lean else "<g>"
        p.add(body)
        p.rect(Rect(bx, top, w, h), rx="2.5", fill=colour, stroke=BROWN_DARK, stroke_width="0.8")
        p.rect(Rect(bx + 1.5, top + 1, w * 0.35, h - 2), rx="2", fill="#ffffff", fill_opacity="0.12")
        for band_y in (top + 9, top + 13, y - 14, y - 10):
            p.rect(Rect(bx + 1, band_y, w - 2, 1.6), fill="url(#gold)")
        p.rect(Rect(bx + w * 0.2, top + h * 0.32, w * 0.6, h * 0.22), rx="1", fill="none", stroke=GOLD, stroke_width="0.8")
        diamond(p, bx + w / 2, top + h * 0.43, min(w * 0.18, 3.5), GOLD)
        p.add("</g>")
        bx += w + 2
    # a small stack lying flat on the right of the shelf
    sx = x + shelf_w - 120
    stack = [(112, 16, "#5a3a1c"), (100, 14, "#6e2a1e"), (106, 15, "#2f4a3a"), (94, 13, "#263a55")]
    sy = y
    for i, (w, h, colour) in enumerate(stack):
        sy -= h
        ox = sx + (i % 2) * 5
        p.rect(Rect(ox, sy, w, h), rx="2", fill=colour, stroke=BROWN_DARK, stroke_width="0.8")
        p.rect(Rect(ox + w - 6, sy + 1.5, 4, h - 3), rx="1", fill="#f4ead2")   # page edges
        for lx in (ox + 10, ox + 14):
            p.rect(Rect(lx, sy + 1, 1.6, h - 2), fill="url(#gold)")
    # an open book resting on top of the stack
    ox, oy = sx + 50, sy - 2
    p.add('<g filter="url(#shadow)">')
    p.el("path", d=f"M{fmt(ox - 46)},{fmt(oy - 6)} Q{fmt(ox - 22)},{fmt(oy - 16)} {fmt(ox)},{fmt(oy - 6)} Q{fmt(ox + 22)},{fmt(oy - 16)} {fmt(ox + 46)},{fmt(oy - 6)} L{fmt(ox + 46)},{fmt(oy)} L{fmt(ox - 46)},{fmt(oy)} Z",
         fill="#fbf3de", stroke=BROWN, stroke_width="0.9")
    p.add("</g>")
    for side in (-1, 1):
        for k in range(4):
            yy = oy - 8.5 + k * 2.2
            p.el("line", x1=fmt(ox + side * 6), y1=fmt(yy), x2=fmt(ox + side * 38), y2=fmt(yy - 1.5 + k * 0.3), stroke=BROWN_MID,
                 stroke_width="0.6", stroke_opacity="0.7")
    p.el("line", x1=fmt(ox), y1=fmt(oy - 6), x2=fmt(ox), y2=fmt(oy), stroke=BROWN, stroke_width="0.9")
    p.add("</g>")


# ---------------------------------------------------------------- the windows

def splash(layout):
    p = Picture(layout.width, layout.height)
    ground_and_frame(p, band=5)
    w, h = p.width, p.height
    p.rect(Rect(14, 14, w - 28, h - 28), rx="8", fill="none", stroke=GOLD, stroke_width="0.8", stroke_dasharray="1 4", stroke_linecap="round")
    emblem(p, 56, 58, 34)
    title_cartouche(p, Rect(104, 28, w - 132, 74), 40)
    flourish(p, w / 2, 124, 22, 150)
    eight_fold_star(p, w / 2, 124, 6, GOLD, stroke=BROWN, stroke_width=0.6)
    author_plaque(p, Rect(w / 2 - 130, 146, 260, 56), 30)
    flourish(p, w / 2, 226, 22, 150)
    eight_fold_star(p, w / 2, 226, 6, GOLD, stroke=BROWN, stroke_width=0.6)
    p.rect(Rect(40, h - 56, w - 80, 0.8), fill=BROWN_MID, fill_opacity="0.6")
    p.text(w / 2, h - 30, RIGHTS, 15, weight="bold", fill=BROWN)
    return p


def main(layout):
    p = Picture(layout.width, layout.height)
    ground_and_frame(p, band=5)
    z = layout.zones
    commands = ["Label4", "Label5", "Label6", "Label7", "Label8"]
    column = [z[n].rect for n in commands]
    left = min(r.x for r in column)
    right = max(r.right for r in column)
    # the cartouche that holds the column of command buttons
    inlay(p, Rect(left - 6, column[0].y - 12, right - left + 12, column[-1].bottom - column[0].y + 24), radius=12)
    for upper, lower in zip(column, column[1:]):
        y = (upper.bottom + lower.y) / 2
        p.el("line", x1=fmt(upper.x + 22), y1=fmt(y), x2=fmt(upper.right - 22), y2=fmt(y), stroke=GOLD, stroke_width="0.8")
        eight_fold_star(p, upper.cx, y, 4.5, "url(#gold)", stroke=BROWN, stroke_width=0.5)
    for name in commands:
        menu_button(p, name, z[name])
    # title, author and the picture of books share the area left of the column
    area = Rect(18, 18, left - 10 - 18 - 16, p.height - 36)
    title_cartouche(p, Rect(area.x + 6, 46, area.w - 12, 84), 40)
    flourish(p, area.cx, 160, 20, 130)
    eight_fold_star(p, area.cx, 160, 6, GOLD, stroke=BROWN, stroke_width=0.6)
    author_plaque(p, Rect(area.cx - 120, 182, 240, 54), 28)
    books(p, area.x + 20, 436, 1.2)
    round_buttons(p, "Label10", z["Label10"], "Label9", z["Label9"])
    frame_tab(p, "Label11", z["Label11"], exit_icon, size=15)
    p.text(area.cx, p.height - 14, RIGHTS, 11, fill=BROWN, fill_opacity="0.8")
    return p


def book(layout):
    p = Picture(layout.width, layout.height)
    ground_and_frame(p, band=5)
    z, c = layout.zones, layout.controls
    lst, view, find = c["ListBox1"], c["RichEdit1"], c["Edit1"]
    heading(p, lst.rect.cx, lst.rect.y - 13, CONTENTS_HEADING, 26, 110)
    panel(p, "ListBox1", lst)
    heading(p, view.rect.cx, view.rect.y - 14, TEXT_HEADING, 26, 110)
    panel(p, "RichEdit1", view)
    panel(p, "Edit1", find)
    caption_button(p, "Label4", z["Label4"], magnifier_icon, size=15)
    caption_button(p, "Label5", z["Label5"], printer_icon, size=15, height=24)
    caption_button(p, "Label3", z["Label3"], arrow_icon, size=15, height=24)
    round_buttons(p, "Label2", z["Label2"], "Label1", z["Label1"])
    p.text(view.rect.cx, p.height - 16, TITLE, 16, family=CALLIGRAPHY, weight="bold", fill=BROWN, fill_opacity="0.85")
    return p


def search(layout):
    p = Picture(layout.width, layout.height)
    ground_and_frame(p, band=5)
    z, c = layout.zones, layout.controls
    query, results = c["Edit1"], c["ListBox1"]
    zone = z["Label4"].rect
    heading_x = (zone.right + z["Label2"].rect.x) / 2
    p.add('<g filter="url(#emboss)">')
    p.text(heading_x, query.rect.cy + 8, SEARCH_HEADING, 22, family=CALLIGRAPHY, weight="bold", fill=INK)
    p.add("</g>")
    hidden_area_right = query.rect.x - PANEL_MARGIN - 12
    p.text(hidden_area_right / 2 + 6, query.rect.cy + 6, TITLE, 17, family=CALLIGRAPHY, weight="bold", fill=BROWN_MID)
    panel(p, "Edit1", query)
    caption_button(p, "Label4", z["Label4"], magnifier_icon, size=15)
    panel(p, "ListBox1", results)
    round_buttons(p, "Label2", z["Label2"], "Label1", z["Label1"])
    flourish(p, results.rect.cx, results.rect.bottom + 17, 12, 120)
    eight_fold_star(p, results.rect.cx, results.rect.bottom + 17, 5, GOLD, stroke=BROWN, stroke_width=0.6)
    for name, control in c.items():
        if not control.visible:
            p.drawn["undrawn"][name] = "never shown"
    return p


def html(layout):
    p = Picture(layout.width, layout.height)
    ground_and_frame(p, band=5)
    z, c = layout.zones, layout.controls
    browser = c["WebBrowser1"]
    heading(p, browser.rect.cx, browser.rect.y - 20, TITLE, 28, 120)
    panel(p, "WebBrowser1", browser)
    caption_button(p, "Label3", z["Label3"], arrow_icon, size=15, height=24)
    round_buttons(p, "Label2", z["Label2"], "Label1", z["Label1"])
    p.text(browser.rect.cx, p.height - 18, RIGHTS, 12, fill=BROWN, fill_opacity="0.85")
    return p


def icon():
    """The program icon, drawn on a 48 by 48 grid."""
    p = Picture(48, 48)
    p.rect(Rect(1, 1, 46, 46), rx="10", fill="url(#frame)", stroke="url(#gold)", stroke_width="1.6")
    p.rect(Rect(4.5, 4.5, 39, 39), rx="7", fill="none", stroke=GOLD_LIGHT, stroke_width="0.6", stroke_opacity="0.7")
    # an open book
    p.el("path", d="M24,36 Q16,32 9,34 L9,17 Q16,15 24,19 Q32,15 39,17 L39,34 Q32,32 24,36 Z", fill="#fbf3de", stroke=GOLD, stroke_width="1.2",
         stroke_linejoin="round")
    p.el("line", x1="24", y1="19", x2="24", y2="36", stroke=BROWN, stroke_width="1")
    for k in range(3):
        y = 22.5 + k * 3.5
        p.el("line", x1="12", y1=fmt(y), x2="21", y2=fmt(y + 1.2), stroke=BROWN_MID, stroke_width="0.9")
        p.el("line", x1="27", y1=fmt(y + 1.2), x2="36", y2=fmt(y), stroke=BROWN_MID, stroke_width="0.9")
    eight_fold_star(p, 24, 11, 5, "url(#gold)")
    return p


WINDOWS = {"splash": splash, "main": main, "book": book, "search": search, "html": html}
