#!/usr/bin/env python3
"""Times whole processes in turns: each round runs every command once, in the order
given, so that all of them meet the same state of a shared machine; a command run by
itself for many rounds and then the next would not. Wall-clock milliseconds per run go
to a JSON file: {"rounds": N, "times": {name: [ms, ...]}}.

usage: interleave.py OUT.json ROUNDS WARMUP NAME=COMMAND... (each COMMAND split like a
shell's words, run without a shell)"""

import json
import shlex
import subprocess
import sys
import time


def run(argv):
    start = time.perf_counter_ns()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter_ns() - start) / 1e6


def main(out, rounds, warmup, named_commands):
    commands = []
    for entry in named_commands:
        name, _, command = entry.partition("=")
        commands.append((name, shlex.split(command)))
    for _ in range(int(warmup)):
        for _, argv in commands:
            run(argv)
    times = {name: [] for name, _ in commands}
    for _ in range(int(rounds)):
        for name, argv in commands:
            times[name].append(run(argv))
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"rounds": int(rounds), "times": times}, f)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
