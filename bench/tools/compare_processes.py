#!/usr/bin/env python3
"""Whole processes side by side: runs each command in turn, RUNS times,
started with posix_spawn (so the launcher adds next to nothing to a run) and
with its output thrown away; prints the median wall and CPU (user + system)
time of each, and their ratios to the first command's.

With --first-line, a run is also timed from its start to the first line its
standard output prints (a program's mark of a moment inside it, such as its
first painted window), and those medians are printed as well.

  compare_processes.py [--first-line] RUNS -- COMMAND ARGS... [-- COMMAND ARGS...]...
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


def read_line(fd):
    """Reads up to the end of the first line (or of the output)."""
    while True:
        chunk = os.read(fd, 4096)
        if not chunk or b"\n" in chunk:
            return


def run(argv, first_line, devnull):
    """One run of ARGV: (ms to its first output line or None, wall ms, cpu ms)."""
    program = shutil.which(argv[0]) or argv[0]
    out_read, out = os.pipe() if first_line else (None, devnull)
    actions = [(os.POSIX_SPAWN_DUP2, out, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
    if out_read is not None:
        actions.append((os.POSIX_SPAWN_CLOSE, out_read))
    start = time.perf_counter()
    pid = os.posix_spawn(program, argv, os.environ, file_actions=actions)
    marked = None
    if out_read is not None:
        os.close(out)
        read_line(out_read)
        marked = (time.perf_counter() - start) * 1000
        while os.read(out_read, 4096):
            pass
        os.close(out_read)
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(argv)}")
    return marked, wall, (usage.ru_utime + usage.ru_stime) * 1000


def main():
    args = sys.argv[1:]
    first_line = bool(args) and args[0] == "--first-line"
    if first_line:
        args = args[1:]
    if len(args) < 3 or not args[0].isdigit():
        sys.exit(__doc__)
    runs = int(args[0])
    todo = commands(args[1:])
    devnull = os.open(os.devnull, os.O_WRONLY)
    times = [([], [], []) for _ in todo]
    for _ in range(runs):
        for (marks, wall, cpu), argv in zip(times, todo):
            marked, w, c = run(argv, first_line, devnull)
            if marked is not None:
                marks.append(marked)
            wall.append(w)
            cpu.append(c)
    first = None
    for (marks, wall, cpu), argv in zip(times, todo):
        m = statistics.median(marks) if marks else None
        w, c = statistics.median(wall), statistics.median(cpu)
        first = first or (m, w, c)
        mark = f"first line {m:8.2f} ms  ratio {m / first[0]:5.2f}   " if m and first[0] else ""
        print(f"{mark}wall {w:8.2f} ms  ratio {w / first[1]:5.2f}   cpu {c:8.2f} ms  "
              f"ratio {c / first[2]:5.2f}   {' '.join(argv)[:60]}")


main()
