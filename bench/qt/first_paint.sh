#!/bin/sh
# Start-up to the first painted window, as whole processes: the program
# (brakvel-rewriter --quit-after-first-paint, with its thesaurus beside it)
# against a plain Qt window holding one text editor, run alternately RUNS
# times each, offscreen; prints the medians and their ratio.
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

ms() { # milliseconds one run of "$@" takes
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{a[NR] = $1} END {printf "%.1f", a[int((NR + 1) / 2)] / 1000}'; }

"$program" --quit-after-first-paint >/dev/null 2>&1 # warm the caches
"$plain" >/dev/null 2>&1
: >"$home/program" && : >"$home/plain"
i=0
while [ $i -lt "$runs" ]; do
  ms "$program" --quit-after-first-paint >>"$home/program"
  ms "$plain" >>"$home/plain"
  i=$((i + 1))
done
p=$(median <"$home/program")
q=$(median <"$home/plain")
echo "first painted window, median of $runs runs: program $p ms, plain Qt window $q ms, ratio $(echo "$p $q" | awk '{printf "%.2f", $1 / $2}')"
