#!/bin/sh
# Start-up to the first painted window, as whole processes: the program
# (brakvel-rewriter --quit-after-first-paint, with its thesaurus beside it)
# against a plain Qt window holding one text editor, run alternately RUNS
# times each, offscreen; prints the medians of the time from the start to the
# first painted window (both print "first paint" then), of the whole process's
# wall and CPU time, and their ratios.
#
#   bench/qt/first_paint.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-21}
program=$build/app/qt/brakvel-rewriter
plain=$build/bench/qt/plain_window
export QT_QPA_PLATFORM=offscreen
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -m 700 "$home/run"

"$program" --quit-after-first-paint >/dev/null 2>&1 # warm the caches
"$plain" >/dev/null 2>&1
echo "first painted window, medians of $runs alternating runs (ratios to the plain window)"
python3 "$(dirname "$0")/../tools/compare_processes.py" --first-line "$runs" \
  -- "$plain" \
  -- "$program" --quit-after-first-paint
