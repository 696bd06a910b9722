#!/usr/bin/env python3
"""Whole processes side by side: runs each command in turn, RUNS times,
started with posix_spawn (so the launcher adds next to nothing to a run) and
with its output thrown away; prints the median wall and CPU (user + system)
time of each, and their ratios to the first command's.

With --first-line, a run is also timed from its start to the first line its
standard output prints (a program's mark of a moment inside it, such as its
first painted window), and those medians are printed as well.

With --memory, the median peak resident memory of each process (its maximum
resident set size) is printed too, with its ratio to the first command's; a
program that prints a line "resident KB" after its first line (its resident
memory at that moment) has the median of that printed as well, and one that
prints "done MS" (the time its work took to finish in the background after
the first line) that median too.

  compare_processes.py [--first-line] [--memory] RUNS -- COMMAND ARGS... [-- COMMAND ARGS...]...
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
    """Reads up to the end of the first line (or of the output); returns what
    came after it."""
    while True:
        chunk = os.read(fd, 4096)
        if not chunk:
            return b""
        if b"\n" in chunk:
            return chunk.split(b"\n", 1)[1]


def gauge(output, name):
    """The figure of a line "NAME NUMBER" in OUTPUT, or None."""
    for line in output.decode(errors="replace").splitlines():
        words = line.split()
        if len(words) == 2 and words[0] == name and words[1].isdigit():
            return int(words[1])
    return None


def run(argv, first_line, devnull):
    """One run of ARGV: (ms to its first output line or None, wall ms, cpu ms,
    peak resident MB, (resident MB, done ms) as the program printed them or None)."""
    program = shutil.which(argv[0]) or argv[0]
    out_read, out = os.pipe() if first_line else (None, devnull)
    actions = [(os.POSIX_SPAWN_DUP2, out, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
    if out_read is not None:
        actions.append((os.POSIX_SPAWN_CLOSE, out_read))
    start = time.perf_counter()
    pid = os.posix_spawn(program, argv, os.environ, file_actions=actions)
    marked, printed = None, (None, None)
    if out_read is not None:
        os.close(out)
        rest = read_line(out_read)
        marked = (time.perf_counter() - start) * 1000
        while chunk := os.read(out_read, 4096):
            rest += chunk
        os.close(out_read)
        kb, done = gauge(rest, "resident"), gauge(rest, "done")
        printed = (kb / 1024 if kb is not None else None, done)
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(argv)}")
    cpu = (usage.ru_utime + usage.ru_stime) * 1000
    return marked, wall, cpu, usage.ru_maxrss / 1024, printed


def main():
    args = sys.argv[1:]
    first_line = memory = False
    while args and args[0] in ("--first-line", "--memory"):
        first_line |= args[0] == "--first-line"
        memory |= args[0] == "--memory"
        args = args[1:]
    if len(args) < 3 or not args[0].isdigit():
        sys.exit(__doc__)
    runs = int(args[0])
    todo = commands(args[1:])
    devnull = os.open(os.devnull, os.O_WRONLY)
    times = [([], [], [], [], [], []) for _ in todo]
    for _ in range(runs):
        for (marks, wall, cpu, peak, held, finished), argv in zip(times, todo):
            marked, w, c, p, (r, d) = run(argv, first_line, devnull)
            if marked is not None:
                marks.append(marked)
            wall.append(w)
            cpu.append(c)
            peak.append(p)
            if r is not None:
                held.append(r)
            if d is not None:
                finished.append(d)
    first = None
    for (marks, wall, cpu, peak, held, finished), argv in zip(times, todo):
        m = statistics.median(marks) if marks else None
        w, c, p = statistics.median(wall), statistics.median(cpu), statistics.median(peak)
        r = statistics.median(held) if held else None
        first = first or (m, w, c, p, r)
        mark = f"first line {m:8.2f} ms  ratio {m / first[0]:5.2f}   " if m and first[0] else ""
        rss = f"peak {p:7.1f} MB  ratio {p / first[3]:5.2f}   " if memory else ""
        if memory and r and first[4]:
            rss += f"resident {r:7.1f} MB  ratio {r / first[4]:5.2f}   "
        if finished:
            rss += f"done {statistics.median(finished):7.1f} ms   "
        print(f"{mark}wall {w:8.2f} ms  ratio {w / first[1]:5.2f}   cpu {c:8.2f} ms  "
              f"ratio {c / first[2]:5.2f}   {rss}{' '.join(argv)[:60]}")


main()
