"""Drives the real program on a real X server for the desktop test tier.

Windows are found by the program's PID and told apart by the role each of the five
carries (WM_WINDOW_ROLE, its class name), or by their size in a build whose windows carry
no role (the reader and the page window are then both named for an 800 x 600 window);
pointer and keyboard input go through xdotool, so the program sees real X events.
"""
import os
import shutil
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ElementTree

ROLES = {
    "Tsplashf": "splash",
    "Tmainf": "main",
    "Tbookf": "book",
    "Tsearchf": "search",
    "Thtmlf": "html",
}

# The windows' sizes as shown, at scale 1.
SIZES = {
    "splash": (552, 316),
    "main": (640, 480),
    "book": (800, 600),
    "search": (640, 251),
    "html": (800, 600),
}


SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# Each window's layout, the .ui file the program is built from.
LAYOUTS = {
    "splash": "shell/splash.ui",
    "main": "shell/main.ui",
    "book": "reader/book.ui",
    "search": "search/search.ui",
    "html": "pages/html.ui",
}

_layouts = {}


def layout(window):
    """The controls of a window that take room on it, as its layout places them: a list
    of (name, (x, y, w, h)) in the layout's order, a later control over an earlier one."""
    if window not in _layouts:
        root = ElementTree.parse(os.path.join(SOURCE_DIR, LAYOUTS[window])).getroot()
        controls = []
        for widget in root.find("widget").findall("widget"):
            box = widget.find("property[@name='geometry']/rect")
            if box is None:
                continue   # a timer: nothing on screen
            controls.append((widget.get("name"),
                             tuple(int(box.find(edge).text) for edge in ("x", "y", "width", "height"))))
        _layouts[window] = controls
    return _layouts[window]


def rect(window, control):
    """A control's rectangle in its window (x, y, w, h), as the layout places it."""
    for name, box in layout(window):
        if name == control:
            return box
    raise KeyError("%s has no control %s" % (window, control))


def centre(box):
    """The middle of a rectangle (x, y, w, h), rounded down."""
    x, y, w, h = box
    return x + w // 2, y + h // 2


# A list's rows (ListBox1, in the window font) are 13 px high, below its 2 px frame.
LIST_ROW_HEIGHT = 13


def row_centre(window, row, top_row=0):
    """The middle of a row of the window's list (ListBox1), with top_row the first row
    the list shows; of a row the list shows only in part at its foot, the last line of
    it that shows."""
    x, y, w, h = rect(window, "ListBox1")
    middle = y + 2 + (row - top_row) * LIST_ROW_HEIGHT + LIST_ROW_HEIGHT // 2
    return x + w // 2, min(middle, y + h - 3)


def zone_centre(window, zone):
    """The middle of the part of a zone that takes the pointer: its rectangle without the
    strips at its left and right that controls over it cover from top to bottom."""
    names = [name for name, _ in layout(window)]
    x, y, w, h = rect(window, zone)
    for _, (ox, oy, ow, oh) in layout(window)[names.index(zone) + 1:]:
        if oy > y or oy + oh < y + h:
            continue
        if ox <= x < ox + ow:
            w, x = w - (ox + ow - x), ox + ow
        elif ox < x + w <= ox + ow:
            w = ox - x
    return centre((x, y, w, h))


def run(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout


def role(wid):
    """A window's WM_WINDOW_ROLE, or None."""
    out = run("xprop", "-id", wid, "WM_WINDOW_ROLE")
    if "=" not in out:
        return None
    return out.split("=", 1)[1].strip().strip('"')


def pointer():
    """The pointer's position on the screen."""
    out = run("xdotool", "getmouselocation", "--shell")
    fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(fields["X"]), int(fields["Y"])


def move_pointer(x, y):
    """Moves the pointer to the screen point (x, y) and waits until it is there
    (xdotool's --sync would wait 15 s for a motion that never comes when the pointer is
    there already)."""
    if pointer() != (x, y):
        run("xdotool", "mousemove", "--sync", str(x), str(y))


class Program:
    def __init__(self, binary, env=None, scale=1):
        self.scale = scale
        self.runtime = tempfile.mkdtemp(prefix="risala-desktop-")
        os.chmod(self.runtime, 0o700)
        environment = dict(os.environ)
        environment["XDG_RUNTIME_DIR"] = self.runtime
        environment.pop("QT_QPA_PLATFORM", None)
        # A value of None takes the variable out of the program's environment.
        for key, value in (env or {}).items():
            if value is None:
                environment.pop(key, None)
            else:
                environment[key] = value
        self.proc = subprocess.Popen([binary], env=environment, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.started = time.monotonic()

    def elapsed(self):
        return time.monotonic() - self.started

    def window_ids(self):
        """Every mapped top-level window of the program, message boxes included."""
        return run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)).split()

    def mapped(self):
        """Every mapped top-level window of the program: a list of (id, x, y, w, h)."""
        out = []
        for wid in self.window_ids():
            info = run("xwininfo", "-id", wid)
            fields = {}
            for line in info.splitlines():
                line = line.strip()
                for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height", "Map State"):
                    if line.startswith(key + ":"):
                        fields[key] = line.split(":", 1)[1].strip()
            if fields.get("Map State") != "IsViewable":
                continue
            out.append((wid, int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                        int(fields["Width"]), int(fields["Height"])))
        return out

    def named(self):
        """Every mapped window of the program with the names it goes by: a list of
        ([names], id, x, y, w, h), no names for a menu or a message box."""
        out = []
        for wid, x, y, w, h in self.mapped():
            r = role(wid)
            if r:
                names = [ROLES[r]] if r in ROLES else []
            else:
                names = [n for n, size in SIZES.items()
                         if (size[0] * self.scale, size[1] * self.scale) == (w, h)]
            out.append((names, wid, x, y, w, h))
        return out

    def windows(self):
        """Mapped windows of the program's five: a list of (name, id, x, y, w, h)."""
        return [(name,) + n[1:] for n in self.named() for name in n[0]]

    def others(self):
        """Mapped windows of the program that are none of its five (menus, message
        boxes): a list of (id, x, y, w, h), tiny helper windows left out."""
        return [n[1:] for n in self.named() if not n[0] and n[4] > 10 and n[5] > 10]

    def shown(self):
        return {w[0] for w in self.windows()}

    def window(self, name):
        for w in self.windows():
            if w[0] == name:
                return w
        return None

    def wait_for(self, predicate, timeout=20.0, step=0.02):
        """Polls until predicate() is true; returns the program's elapsed time then."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if predicate():
                return self.elapsed()
            time.sleep(step)
        raise AssertionError("timed out waiting; windows shown: %s" % sorted(self.shown()))

    def wait_shown(self, name, timeout=20.0):
        return self.wait_for(lambda: name in self.shown(), timeout)

    def wait_hidden(self, name, timeout=20.0):
        return self.wait_for(lambda: name not in self.shown(), timeout)

    def click(self, name, x, y, button=1, repeat=1):
        """Clicks at window-relative (x, y), in 96-dpi layout pixels, with a real pointer
        event; returns the time
        just before the click was sent."""
        w = self.window(name)
        assert w, "%s is not shown" % name
        x, y = int(x * self.scale), int(y * self.scale)
        move_pointer(w[2] + x, w[3] + y)
        time.sleep(0.05)
        before = self.elapsed()
        run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))
        return before

    def click_zone(self, name, zone, button=1, repeat=1):
        """Clicks at the middle of a zone or control of the window, as its layout places
        it (zone_centre); returns the time just before the click was sent."""
        return self.click(name, *zone_centre(name, zone), button=button, repeat=repeat)

    def skip_to_menu(self, timeout=20.0):
        """Waits for the splash, skips it with a click on its picture and waits for the
        main menu."""
        self.wait_shown("splash")
        self.click_zone("splash", "Image1")
        self.wait_shown("main", timeout)

    def move(self, name, x, y):
        w = self.window(name)
        x, y = int(x * self.scale), int(y * self.scale)
        move_pointer(w[2] + x, w[3] + y)

    def keys(self, *keys):
        run("xdotool", "key", "--delay", "30", *keys)

    def type(self, text):
        run("xdotool", "type", "--delay", "40", text)

    def window_class(self, wid):
        """The window's WM_CLASS as (instance, class)."""
        out = run("xprop", "-id", str(wid), "-notype", "WM_CLASS")
        if "=" not in out:
            return None
        names = [part.strip().strip('"') for part in out.split("=", 1)[1].split(",")]
        return tuple(names)

    def window_icons(self, wid):
        """The window's _NET_WM_ICON: a dict from (width, height) to its ARGB pixels."""
        out = run("xprop", "-id", str(wid), "-notype", "-f", "_NET_WM_ICON", "32c", "=$0+\n", "_NET_WM_ICON")
        if "=" not in out:
            return {}
        values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
        icons = {}
        while len(values) >= 2:
            w, h = values[0], values[1]
            icons[(w, h)] = values[2:2 + w * h]
            values = values[2 + w * h:]
        return icons

    def screenshot(self, path):
        run("import", "-window", "root", path)

    def wait_exit(self, timeout=20.0):
        self.proc.wait(timeout)
        return self.elapsed()

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait()
        # The server destroys the windows of a client that is gone a moment later; a
        # window search running into one being destroyed ends early with a partial list,
        # so the next program's windows are looked for only once these are gone.
        end = time.monotonic() + 5.0
        while time.monotonic() < end and run("xdotool", "search", "--pid", str(self.proc.pid)).split():
            time.sleep(0.05)
        shutil.rmtree(self.runtime, ignore_errors=True)
