#!/usr/bin/env python3
"""The program's folders are layers: each includes only itself and the folders it may
use, which its CMake target links. A header-only type or an inline call never fails
at link time, so this reads every product file's includes (and the headers a .ui file
names) and every folder's link list, and holds both to the table below.

Usage: tst_layers.py SOURCE_DIR
"""

import pathlib
import re
import sys
import tempfile
import unittest

# Which folders each folder may use; docs/architecture.md draws the same picture.
USES = {
    "shell": {"search", "reader", "pages", "model", "views", "shell/skin", "richtext", "rtf", "content", "platform",
              "platform/files"},
    "search": {"reader", "model", "views", "shell/skin", "content"},
    "reader": {"model", "views", "shell/skin", "content", "platform"},
    "pages": {"views", "richtext", "shell/skin", "content", "platform/files"},
    "model": {"content", "rtf"},
    "views": {"richtext", "rtf", "shell/skin", "platform"},
    "shell/skin": {"platform"},
    "richtext": {"rtf"},
    "rtf": {"platform/files"},
    "content": {"platform", "platform/files"},
    "platform": set(),
    # Folders and bounded regular-file reads; Qt Core only, so that rtf/ (which must stay
    # off Qt Gui and Widgets, as platform/ is not) reads its files the same way.
    "platform/files": set(),
}

# The CMake targets each folder builds (content/art and content/fonts are content).
TARGETS = {
    "risala_shell": "shell",
    "risala_search": "search",
    "risala_reader": "reader",
    "risala_pages": "pages",
    "risala_model": "model",
    "risala_views": "views",
    "risala_skin": "shell/skin",
    "risala_richtext": "richtext",
    "risala_rtf": "rtf",
    "risala_content": "content",
    "risala_art": "content",
    "risala_fonts": "content",
    "risala_platform": "platform",
    "risala_files": "platform/files",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
UI_HEADER = re.compile(r"<header>([^<]+)</header>")
LINKS = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.DOTALL)


def layer_of(name):
    """The layer a path such as "shell/skin/hotzone.h" lies in: the longest folder of
    the table it starts with (shell/skin/ is a layer of its own inside shell/)."""
    best = None
    for layer in USES:
        if (name == layer or name.startswith(layer + "/")) and (best is None or len(layer) > len(best)):
            best = layer
    return best


def product_files(root):
    for layer in USES:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix in (".cpp", ".h", ".ui") and path.is_file() \
                    and layer_of(path.relative_to(root).as_posix()) == layer:
                yield layer, path


def include_faults(root):
    """Each include that reaches a folder its file's layer may not use."""
    faults = []
    for layer, path in product_files(root):
        text = path.read_text(encoding="utf-8", errors="replace")
        names = INCLUDE.findall(text) + UI_HEADER.findall(text)
        for name in names:
            where = f"{path.relative_to(root)}: {name}"
            if "/" not in name:
                # uic's and moc's generated files, or a file of the same folder.
                if not (name.startswith("ui_") or name.endswith(".moc") or (path.parent / name).exists()):
                    faults.append(f"{where} (not a file of its folder)")
                continue
            folder = layer_of(name)
            if folder == layer:
                continue
            if folder is None:
                faults.append(f"{where} (outside the program's folders)")
            elif folder not in USES[layer]:
                faults.append(f"{where} ({layer}/ may not use {folder}/)")
    return faults


def link_faults(root):
    """Each link from a folder's CMake target to a folder it may not use."""
    faults = []
    for layer in USES:
        for lists in sorted((root / layer).rglob("CMakeLists.txt")):
            if layer_of(lists.relative_to(root).as_posix()) != layer:
                continue
            for args in LINKS.findall(lists.read_text(encoding="utf-8")):
                for target in re.findall(r"\brisala_\w+", args):
                    folder = TARGETS.get(target)
                    if folder is None:
                        faults.append(f"{lists.relative_to(root)}: {target} (no folder's target)")
                    elif folder != layer and folder not in USES[layer]:
                        faults.append(f"{lists.relative_to(root)}: links {target} ({layer}/ may not use {folder}/)")
    return faults


class Layers(unittest.TestCase):
    root = None

    def test_every_folder_is_there(self):
        for layer in USES:
            self.assertTrue((self.root / layer).is_dir(), layer)

    def test_includes_point_down(self):
        self.assertEqual(include_faults(self.root), [])

    def test_links_point_down(self):
        self.assertEqual(link_faults(self.root), [])

    def test_the_check_sees_faults(self):
        # A small tree with one fault of each kind the check must catch.
        cases = [
            ("reader/book.cpp", '#include "search/search.h"\n', "reader/ may not use search/"),
            ("shell/skin/zone.h", '#include "views/richtextview.h"\n', "shell/skin/ may not use views/"),
            ("shell/skin/zone.cpp", '#include "shell/main.h"\n', "shell/skin/ may not use shell/"),
            ("rtf/reader.cpp", '#include "richtext/documentsink.h"\n', "rtf/ may not use richtext/"),
            ("pages/html.ui", "<header>reader/book.h</header>", "pages/ may not use reader/"),
            ("model/walk.cpp", '#include "tests/lib/fixturebook.h"\n', "outside the program's folders"),
            ("content/store.cpp", '#include "nothere.h"\n', "not a file of its folder"),
        ]
        for file, text, expected in cases:
            with self.subTest(file=file), tempfile.TemporaryDirectory() as scratch:
                tree = pathlib.Path(scratch)
                for layer in USES:
                    (tree / layer).mkdir(parents=True, exist_ok=True)
                (tree / file).write_text(text)
                faults = include_faults(tree)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(expected, faults[0])
        with tempfile.TemporaryDirectory() as scratch:
            tree = pathlib.Path(scratch)
            for layer in USES:
                (tree / layer).mkdir(parents=True, exist_ok=True)
            (tree / "views" / "CMakeLists.txt").write_text(
                "target_link_libraries(risala_views PUBLIC risala_richtext PRIVATE risala_search)\n")
            faults = link_faults(tree)
            self.assertEqual(len(faults), 1, faults)
            self.assertIn("views/ may not use search/", faults[0])


if __name__ == "__main__":
    Layers.root = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main()
