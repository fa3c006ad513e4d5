#!/usr/bin/env python3
"""Writes docs/benchmarks.md from the figures scripts/bench collected.

usage: write_report.py RESULTS_DIR OUTPUT.md

RESULTS_DIR holds risala-bench.json (Google Benchmark, with median aggregates),
rtf-peers.json and startup.json (hyperfine), peak-risala.txt and peak-minimal.txt
(maximum resident set sizes in KiB, one run a line) and soak.txt (the soak probe's
output).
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
    if value is None:
        return f"| {what} | not measured | {target} | – |"
    return f"| {what} | {shown or f'{value:.2f}'} | {target} | {'yes' if met(value) else '**no**'} |"


def main(results, output):
    bench = Bench(os.path.join(results, "risala-bench.json"))
    peers = hyperfine_medians(os.path.join(results, "rtf-peers.json"))
    startup = hyperfine_medians(os.path.join(results, "startup.json"))
    peak_risala = median_of_lines(os.path.join(results, "peak-risala.txt"))
    peak_minimal = median_of_lines(os.path.join(results, "peak-minimal.txt"))
    soak = {}
    with open(os.path.join(results, "soak.txt"), encoding="utf-8") as f:
        for line in f:
            key, value = line.split()
            soak[key] = int(value)
    growth_kib = soak["rss_end_kib"] - soak["rss_start_kib"]

    inflate = bench.get("BM_InflateBook")
    goals = [goal_row("Chapter 9 open ÷ layout only",
                      ratio(bench.get("BM_ChapterOpen/9"), bench.get("BM_LayoutOnly/9")),
                      "≤ 1.25", lambda v: v <= 1.25)]
    for q in QUERIES:
        goals.append(goal_row(f"text-widget search ÷ our search ({q})",
                              ratio(bench.get(f"BM_SearchViaTextEdit/{q}"), bench.get(f"BM_SearchBook/{q}")),
                              "≥ 30", lambda v: v >= 30))
    for q in QUERIES:
        scan = bench.get(f"BM_ScanBook/{q}")
        floor = None if inflate is None or scan is None else inflate + scan
        goals.append(goal_row(f"our search ÷ (inflate + scan) ({q})",
                              ratio(bench.get(f"BM_SearchBook/{q}"), floor), "≤ 4", lambda v: v <= 4))
    goals += [
        goal_row("unrtf --text ÷ rtfcat, chapter 9", ratio(peers.get("unrtf"), peers.get("rtfcat")),
                 "≥ 10", lambda v: v >= 10),
        goal_row("start-up ÷ minimal", ratio(startup.get("risala"), startup.get("minimal")),
                 "≤ 1.3", lambda v: v <= 1.3),
        goal_row("peak RSS ÷ minimal", ratio(peak_risala, peak_minimal), "≤ 1.5", lambda v: v <= 1.5),
        goal_row("RSS growth over the soak", growth_kib / 1024, "< 2 MiB", lambda v: v < 2,
                 f"{growth_kib / 1024:.2f} MiB"),
    ]

    ctx = bench.context
    lines = [
        "# Benchmarks",
        "",
        "Written by `scripts/bench`; run it again to refresh. Figures are medians; every",
        "ratio below comes from this one run. risala-bench's ratios use CPU time, which",
        "a busy shared machine disturbs less than wall-clock time (the benchmarks run in",
        "one thread, and staging goes to a directory in memory); whole processes are",
        "timed by the wall clock.",
        "",
        f"- Date: {datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M UTC')}",
        f"- Machine: {os.cpu_count()} cores, {cpu_model()}",
        f"- Load average when risala-bench started: "
        f"{', '.join(f'{x:.2f}' for x in ctx.get('load_avg', [])) or 'unknown'}",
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
        "- `BM_SearchBook/Q`: one search as the search window runs it (its search handler,",
        "  the rows listed; the information box that a full table opens is accepted at once).",
        "- `BM_SearchViaTextEdit/Q`: the same search done with a text widget: every",
        "  chapter staged, loaded into a shown 711 × 308 view, laid out and walked with",
        "  QTextDocument::find.",
        "- `BM_InflateBook` + `BM_ScanBook/Q`: the floor of a search: the nine chapters",
        "  inflated into memory, and every occurrence found in their raw texts in memory",
        "  (up to the table's 1000). The letter's search stops in chapter 3, so for it this",
        "  floor (all nine chapters inflated) is generous.",
        "- Start-up: `risala-probe-start` runs the program's own start (application object,",
        "  bundled fonts, the five windows, the splash shown) and ends after the splash",
        "  picture's first paint; `risala-probe-minimal` shows one frameless 550 × 315",
        "  window with the splash JPEG decoded by Qt, and ends after its first paint.",
        "- Memory: `risala-probe-soak LOADS SEARCHES` drives the real windows offscreen:",
        "  a warm-up (every chapter opened in the reader through its chapter list handler,",
        "  each query searched once), then LOADS chapter openings and SEARCHES searches; it",
        "  prints its resident set size after the warm-up and at the end.",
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
        "## Whole processes (hyperfine medians)",
        "",
        "| command | median |",
        "| --- | --- |",
        f"| `rtfcat trial9.rtf` | {ms(peers.get('rtfcat'))} |",
        f"| `unrtf --text trial9.rtf` | {ms(peers.get('unrtf'))} |",
        f"| `pandoc -f rtf -t plain trial9.rtf` | {ms(peers.get('pandoc'))} |",
        f"| start-up to the splash's first paint (`risala-probe-start`) | {ms(startup.get('risala'))} |",
        f"| minimal Qt program, 550 × 315 JPEG window (`risala-probe-minimal`) | {ms(startup.get('minimal'))} |",
        "",
        "## Memory",
        "",
        "| figure | value |",
        "| --- | --- |",
        f"| peak RSS, every chapter opened and 50 searches (`risala-probe-soak 9 50`), median of 5 | {peak_risala / 1024:.1f} MiB |",
        f"| peak RSS, minimal Qt program, median of 5 | {peak_minimal / 1024:.1f} MiB |",
        f"| RSS after the warm-up, before 1000 chapter loads and 200 searches | {soak['rss_start_kib'] / 1024:.1f} MiB |",
        f"| RSS after them | {soak['rss_end_kib'] / 1024:.1f} MiB |",
        "",
    ]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
