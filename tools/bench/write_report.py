#!/usr/bin/env python3
"""Writes docs/benchmarks.md from the figures scripts/bench collected.

usage: write_report.py RESULTS_DIR OUTPUT.md [NOTES.md]

RESULTS_DIR holds risala-bench.json (Google Benchmark, with median aggregates),
rtf-peers.json and rtf-large.json (hyperfine), startup.json (tools/bench/interleave.py:
the start-up probes' times, run in turns), large-bytes.txt (the
large document's size), peak-risala.txt, peak-reader.txt and peak-minimal.txt (maximum
resident set sizes in KiB, one run a line), soak.txt (the soak probe's output) and
machine.txt (the cores used and the load average before and after). NOTES.md, when
given, is added at the end: what the profiles say stands in the way of a goal missed.
"""

import datetime
import json
import os
import platform
import statistics
import subprocess
import sys

UNIT_TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
QUERIES = ("few", "ch9only", "letter")
QUERY_WORDS = {"few": "صادقة", "ch9only": "استفسار", "letter": "ا"}


def package_version(name):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], capture_output=True,
                              text=True, check=True).stdout or "unknown"
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


class Bench:
    """Medians of CPU and wall-clock time (in milliseconds), the CPU time's coefficient
    of variation, and the counters of risala-bench, by benchmark name."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        self.context = data.get("context", {})
        self.medians, self.walls, self.cvs, self.counters, self.errors = {}, {}, {}, {}, {}
        skip = {"name", "run_name", "run_type", "repetitions", "repetition_index",
                "threads", "iterations", "real_time", "cpu_time", "time_unit",
                "aggregate_name", "aggregate_unit", "family_index",
                "per_family_instance_index", "error_occurred", "error_message"}
        for b in data.get("benchmarks", []):
            name = b.get("run_name", b["name"])
            if b.get("error_occurred"):
                self.errors[name] = b.get("error_message", "failed")
                continue
            if b.get("run_type") != "aggregate":
                continue
            if b.get("aggregate_name") == "median":
                self.medians[name] = b["cpu_time"] * UNIT_TO_MS[b["time_unit"]]
                self.walls[name] = b["real_time"] * UNIT_TO_MS[b["time_unit"]]
                self.counters[name] = {k: v for k, v in b.items() if k not in skip
                                       and isinstance(v, (int, float))}
            elif b.get("aggregate_name") == "cv":
                self.cvs[name] = b["cpu_time"]

    def get(self, name):
        return self.medians.get(name)


def interleaved(path):
    """Median milliseconds by name, and each round's ratio of one name to another."""
    with open(path, encoding="utf-8") as f:
        times = json.load(f)["times"]
    medians = {name: statistics.median(values) for name, values in times.items()}

    def pairs(a, b):
        return [x / y for x, y in zip(times[a], times[b]) if y]
    return medians, pairs


def spread(values):
    """Median, 10th and 90th percentile."""
    if not values:
        return None
    values = sorted(values)
    at = lambda p: values[int(p * (len(values) - 1) + 0.5)]
    return at(0.5), at(0.1), at(0.9)


def paired_row(what, figures, target, met):
    """A goals row of a ratio measured in pairs, with its spread."""
    if figures is None:
        return f"| {what} | not measured | {target} | – |"
    median, low, high = figures
    return goal_row(what, median, target, met, f"{median:.2f} ({low:.2f}–{high:.2f})")


def hyperfine_medians(path):
    with open(path, encoding="utf-8") as f:
        return {r["command"]: r["median"] * 1e3 for r in json.load(f)["results"]}


def median_of_lines(path):
    with open(path, encoding="utf-8") as f:
        values = [float(line) for line in f if line.strip()]
    return statistics.median(values)


def ms(value):
    if value is None:
        return "not measured"
    if value < 1:
        return f"{value * 1e3:.1f} µs"
    return f"{value:.2f} ms"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def goal_row(what, value, target, met, shown=None):
    """A row of the goals table; met is None for a figure reported beside a goal."""
    if value is None:
        return f"| {what} | not measured | {target} | – |"
    verdict = "–" if met is None else ("yes" if met(value) else "**no**")
    return f"| {what} | {shown or f'{value:.2f}'} | {target} | {verdict} |"


def read_pairs(path):
    pairs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, value = line.strip().partition(" ")
            pairs[key] = value
    return pairs


def main(results, output, notes=None):
    bench = Bench(os.path.join(results, "risala-bench.json"))
    peers = hyperfine_medians(os.path.join(results, "rtf-peers.json"))
    large = hyperfine_medians(os.path.join(results, "rtf-large.json"))
    with open(os.path.join(results, "large-bytes.txt"), encoding="utf-8") as f:
        large_bytes = int(f.read().strip())
    startup, startup_pairs = interleaved(os.path.join(results, "startup.json"))
    peak_risala = median_of_lines(os.path.join(results, "peak-risala.txt"))
    peak_reader = median_of_lines(os.path.join(results, "peak-reader.txt"))
    peak_minimal = median_of_lines(os.path.join(results, "peak-minimal.txt"))
    machine = read_pairs(os.path.join(results, "machine.txt"))
    soak = {}
    with open(os.path.join(results, "soak.txt"), encoding="utf-8") as f:
        for line in f:
            key, value = line.split()
            soak[key] = int(value)
    growth_kib = soak["rss_end_kib"] - soak["rss_start_kib"]

    def throughput(ms_value):
        return None if not ms_value else large_bytes / 1e6 / (ms_value / 1e3)

    inflate = bench.get("BM_InflateBook")
    def counter_spread(name, counter):
        c = bench.counters.get(name)
        if not c or counter not in c:
            return None
        return c[counter], c[counter + "_p10"], c[counter + "_p90"]

    first_paint = "BM_FirstPaintPaired/9/iterations:100"
    goals = [
        paired_row("start-up to the splash's first paint ÷ minimal window, same fonts, in turns",
                   spread(startup_pairs("risala", "minimal")), "≤ 1.3", lambda v: v <= 1.3),
        paired_row("beside it: start-up until all five windows exist ÷ minimal window",
                   spread(startup_pairs("windows", "minimal")), "–", None),
        goal_row("`BM_ChapterOpen/9` ÷ `BM_LayoutOnly/9`",
                 ratio(bench.get("BM_ChapterOpen/9"), bench.get("BM_LayoutOnly/9")),
                 "≤ 1.25", lambda v: v <= 1.25),
        paired_row("`BM_FirstPaint/9` ÷ `BM_PrebuiltFirstPaint/9`, paired",
                   counter_spread(first_paint, "ratio"), "≤ 1.15", lambda v: v <= 1.15),
        goal_row("beside it: the same from the two benchmarks' medians",
                 ratio(bench.get("BM_FirstPaint/9"), bench.get("BM_PrebuiltFirstPaint/9")), "–", None),
    ]
    for q in QUERIES:
        goals.append(paired_row(f"text-widget search ÷ ours ({q}), paired, to the rows",
                                counter_spread(f"BM_SearchPaired/{q}/iterations:41", "widget_over_ours"),
                                "≥ 30", lambda v: v >= 30))
    for q in QUERIES:
        goals.append(paired_row(f"ours ÷ (inflate + scan) ({q}), paired",
                                counter_spread(f"BM_SearchPaired/{q}/iterations:41", "ours_over_floor"),
                                "≤ 2.5", lambda v: v <= 2.5))
    goals += [
        goal_row("peak RSS ÷ minimal reader", ratio(peak_risala, peak_reader), "≤ 1.2", lambda v: v <= 1.2),
        goal_row("beside it: peak RSS ÷ minimal picture window", ratio(peak_risala, peak_minimal), "–", None),
        goal_row("`unrtf --text` ÷ `rtfcat`, large document", ratio(large.get("unrtf"), large.get("rtfcat")),
                 "≥ 10", lambda v: v >= 10),
        goal_row("beside it: `unrtf --text` ÷ `rtfcat`, chapter 9", ratio(peers.get("unrtf"), peers.get("rtfcat")),
                 "–", None),
        goal_row("RSS growth over the soak", growth_kib / 1024, "< 2 MiB", lambda v: v < 2,
                 f"{growth_kib / 1024:.2f} MiB"),
    ]

    ctx = bench.context
    lines = [
        "# Benchmarks",
        "",
        "Written by `scripts/bench`; run it again to refresh. Figures are medians; every",
        "ratio below comes from this one run. The same benchmark swings by up to 1.5×",
        "from one process to the next, so a goal's two sides are measured in pairs: in",
        "turns in one process (ours, the floor, ours, …), each pair's ratio kept, and the",
        "median given with the 10th to 90th percentile beside it. risala-bench uses CPU",
        "time, which a busy shared machine disturbs less than wall-clock time (the",
        "benchmarks run in one thread, and staging goes to a directory in memory); whole",
        "processes are timed by the wall clock, the start-up probes in turns.",
        "",
        f"- Date: {datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M UTC')}",
        f"- Machine: {os.cpu_count()} cores, {cpu_model()}, shared with other work while measured",
        f"- Cores the measured processes ran on: {machine.get('cpus', 'all')}",
        f"- Load average (1, 5, 15 min) before the run: {machine.get('load_before', 'unknown')}; "
        f"when risala-bench started: {' '.join(f'{x:.2f}' for x in ctx.get('load_avg', [])) or 'unknown'}; "
        f"after the run: {machine.get('load_after', 'unknown')}",
        f"- Qt {package_version('libqt6core6')}, Google Benchmark {package_version('libbenchmark-dev')} "
        f"(library built as {ctx.get('library_build_type', 'unknown')})",
        "",
        "## Goals",
        "",
        "| ratio | measured | goal | met |",
        "| --- | --- | --- | --- |",
        *goals,
        "",
        "## What is measured",
        "",
        "- `BM_ChapterOpen/N`: stage chapter N and load it into a rich text view of the",
        "  reader's size (711 × 308, right to left), laid out completely at the view's width.",
        "- `BM_LayoutOnly/N`: Qt's layout alone of the same document in the same view",
        "  (every block marked dirty, then laid out): the floor for showing the chapter.",
        "- `BM_RtfToDocument/N`, `BM_RtfToText/N`: the RTF reader alone, from bytes in",
        "  memory, into a QTextDocument and into raw text.",
        "- `BM_FirstPaint/N`: in a shown reader window, its chapter list's click handler",
        "  for chapter N (staging, reading, the new document in the view) through to the end",
        "  of the view's next paint: what a reader waits for after a click.",
        "- `BM_PrebuiltFirstPaint/N`: the floor for it: a plain QTextEdit of the view's",
        "  size, right to left, given the same document built beforehand (the RTF reader into",
        "  a QTextDocument set up as the view sets up its own), to the end of its first paint;",
        "  the document it showed before is deleted off the clock (the reader's view deletes",
        "  its old one on the clock).",
        "- `BM_FirstPaintPaired/9`: `BM_FirstPaint/9` and `BM_PrebuiltFirstPaint/9` in",
        "  turns in one process, 100 pairs a repetition; ratio is the median of the pairs'",
        "  ratios, ratio_p10 and ratio_p90 their spread (each the median over the",
        "  repetitions). The reader's view builds and paints the chapter's first screen",
        "  first and the rest of it right after; that rest, like the floor's layout of the",
        "  rest of its document, is built and laid out off the clock.",
        "- `BM_SearchPaired/Q`: in turns in one process, 41 rounds: our search (the search",
        "  window's handler), the text widget's (as `BM_SearchViaTextEdit/Q`) and the floor",
        "  (the chapters inflated and scanned in memory, up to the one in which the hit",
        "  table fills), each to its rows: the information box that a full table opens,",
        "  the same Qt box on both sides, is left out (ours is timed to the moment its box",
        "  begins). widget_over_ours and ours_over_floor are the medians of the rounds'",
        "  ratios, with their 10th and 90th percentiles (each the median over the",
        "  repetitions).",
        "- `BM_SearchBook/Q`: one search as the search window runs it (its search handler,",
        "  the rows listed; the information box that a full table opens is accepted at once).",
        "- `BM_SearchViaTextEdit/Q`: the same search done with a text widget, answering",
        "  like the search window: every chapter staged, loaded into a shown 711 × 308",
        "  view, laid out and walked with QTextDocument::find up to the table's 1000 hits,",
        "  the rows listed in a shown list, and the same information box when the table is",
        "  full (or nothing was found), accepted at once. Both sides stop at 1000 and both",
        "  answer the box, so the letter's search is compared like with like.",
        "- `BM_InflateBook` + `BM_ScanBook/Q`: the floor of a search: the nine chapters",
        "  inflated into memory, and every occurrence found in their raw texts in memory",
        "  (up to the table's 1000). The letter's search stops in chapter 3, so for it this",
        "  floor (all nine chapters inflated) is generous.",
        "- Start-up: `risala-probe-start` runs the program's own start (application object,",
        "  the splash created, shown and painted) and ends right after the splash picture's",
        "  first paint; with `--all-windows` it goes on as the program does (bundled fonts,",
        "  the other four windows) and ends once all five exist. `risala-probe-minimal`",
        "  shows one frameless 550 × 315 window with the splash JPEG decoded by Qt, and ends",
        "  after its first paint; like the program it hides the installed fonts from Qt's",
        "  font system. The three run in turns, 40 rounds after 3 of warm-up, and each",
        "  round's ratio is kept.",
        "- `rtfcat` throughput: a document of several MB generated by the bench script",
        "  (`tools/bench/make_large_rtf.py`: chapter 9's header, then the bodies of the nine",
        "  chapters, that round repeated 20 times), beside chapter 9 alone.",
        "- Memory: `risala-probe-soak LOADS SEARCHES` drives the real windows offscreen:",
        "  a warm-up (every chapter opened in the reader through its chapter list handler,",
        "  each query searched once), then LOADS chapter openings and SEARCHES searches; it",
        "  prints its resident set size after the warm-up and at the end. Its floor,",
        "  `risala-probe-reader`, is a minimal reader: one plain window holding a QTextEdit of",
        "  the view's size showing chapter 9 (built by the program's RTF reader, drawn in the",
        "  bundled fonts, laid out completely) and a QListWidget with the nine titles, ended",
        "  after its paint; the minimal picture program is reported beside it.",
        "",
        "## risala-bench (medians of 5 repetitions)",
        "",
        "Queries: few = «صادقة» (8 hits in chapters 1, 2, 3, 7, 8, 9), ch9only = «استفسار»",
        "(11 hits, chapter 9 only), letter = «ا» (fills the 1000-hit table in chapter 3).",
        "",
        "| benchmark | CPU time | wall clock | CV of CPU time | counters |",
        "| --- | --- | --- | --- | --- |",
    ]
    names = list(bench.medians) + [n for n in bench.errors if n not in bench.medians]
    for name in names:
        if name in bench.medians:
            counters = ", ".join(f"{k} {v:g}" for k, v in bench.counters[name].items())
            cv = bench.cvs.get(name)
            lines.append(f"| `{name}` | {ms(bench.medians[name])} | {ms(bench.walls[name])} | "
                         f"{'' if cv is None else f'{cv:.1%}'} | {counters} |")
        else:
            lines.append(f"| `{name}` | not measured: {bench.errors[name]} | | | |")
    lines += [
        "",
        "## Whole processes (medians: hyperfine; the start-up probes run in turns)",
        "",
        "| command | median |",
        "| --- | --- |",
        f"| `rtfcat trial9.rtf` | {ms(peers.get('rtfcat'))} |",
        f"| `unrtf --text trial9.rtf` | {ms(peers.get('unrtf'))} |",
        f"| `pandoc -f rtf -t plain trial9.rtf` | {ms(peers.get('pandoc'))} |",
        f"| `rtfcat` on the large document ({large_bytes / 1e6:.1f} MB) | {ms(large.get('rtfcat'))}, "
        f"{throughput(large.get('rtfcat')) or 0:.0f} MB/s |",
        f"| `unrtf --text` on the large document | {ms(large.get('unrtf'))}, "
        f"{throughput(large.get('unrtf')) or 0:.1f} MB/s |",
        f"| start-up to the splash's first paint (`risala-probe-start`) | {ms(startup.get('risala'))} |",
        f"| start-up until all five windows exist (`risala-probe-start --all-windows`) | {ms(startup.get('windows'))} |",
        f"| minimal Qt program, 550 × 315 JPEG window (`risala-probe-minimal`) | {ms(startup.get('minimal'))} |",
        "",
        "## Memory",
        "",
        "| figure | value |",
        "| --- | --- |",
        f"| peak RSS, every chapter opened and 50 searches (`risala-probe-soak 9 50`), median of 5 | {peak_risala / 1024:.1f} MiB |",
        f"| peak RSS, minimal reader (`risala-probe-reader`), median of 5 | {peak_reader / 1024:.1f} MiB |",
        f"| peak RSS, minimal Qt program showing the splash picture, median of 5 | {peak_minimal / 1024:.1f} MiB |",
        f"| RSS after the warm-up, before 1000 chapter loads and 200 searches | {soak['rss_start_kib'] / 1024:.1f} MiB |",
        f"| RSS after them | {soak['rss_end_kib'] / 1024:.1f} MiB |",
        "",
    ]
    if notes and os.path.exists(notes):
        with open(notes, encoding="utf-8") as f:
            lines += [f.read().rstrip(), ""]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(*sys.argv[1:])
