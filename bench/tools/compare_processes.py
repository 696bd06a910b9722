#!/usr/bin/env python3
"""Whole processes side by side: runs each command in turn, RUNS times,
started with posix_spawn (so the launcher adds next to nothing to a run) and
with its output thrown away; prints the median wall and CPU (user + system)
time of each, and their ratios to the first command's.

  compare_processes.py RUNS -- COMMAND ARGS... [-- COMMAND ARGS...]...
"""
import os
import shutil
import statistics
import sys
import time


def commands(words):
    found, current = [], None
    for word in words:
        if word == "--":
            current = []
            found.append(current)
        elif current is not None:
            current.append(word)
    return [c for c in found if c]


def main():
    if len(sys.argv) < 4 or not sys.argv[1].isdigit():
        sys.exit(__doc__)
    runs = int(sys.argv[1])
    todo = commands(sys.argv[2:])
    devnull = os.open(os.devnull, os.O_WRONLY)
    quiet = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
    times = [([], []) for _ in todo]
    for _ in range(runs):
        for (wall, cpu), argv in zip(times, todo):
            program = shutil.which(argv[0]) or argv[0]
            start = time.perf_counter()
            pid = os.posix_spawn(program, argv, os.environ, file_actions=quiet)
            _, status, usage = os.wait4(pid, 0)
            wall.append((time.perf_counter() - start) * 1000)
            cpu.append((usage.ru_utime + usage.ru_stime) * 1000)
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit(f"failed: {' '.join(argv)}")
    first = None
    for (wall, cpu), argv in zip(times, todo):
        w, c = statistics.median(wall), statistics.median(cpu)
        first = first or (w, c)
        print(f"wall {w:8.2f} ms  ratio {w / first[0]:5.2f}   cpu {c:8.2f} ms  "
              f"ratio {c / first[1]:5.2f}   {' '.join(argv)[:60]}")


main()
