#!/usr/bin/env bash
# The start-up of the two command-line tools as whole processes, for two
# builds interleaved in one run (a change to how they read their command line
# or format messages shows here first):
#
#   bench/tools/start_up.sh BEFORE_BUILD AFTER_BUILD THESAURUS [RUNS]
#
# A build is a folder holding talcdb and brakvel-spin (or a build tree, where
# they are under tools/). For each it prints the median wall time, in
# milliseconds, of RUNS runs (default 21) of `talcdb lookup THESAURUS happy`
# and `brakvel-spin --help`, the mean CPU time (user + system, which a busy
# machine disturbs far less than the wall time) and the ratios after/before.
set -euo pipefail

before=${1:?usage: start_up.sh BEFORE_BUILD AFTER_BUILD THESAURUS [RUNS]}
after=${2:?usage: start_up.sh BEFORE_BUILD AFTER_BUILD THESAURUS [RUNS]}
thesaurus=${3:?usage: start_up.sh BEFORE_BUILD AFTER_BUILD THESAURUS [RUNS]}
runs=${4:-21}

program() {  # program BUILD NAME
  if [ -f "$1/$2" ] && [ -x "$1/$2" ]; then echo "$1/$2"; elif [ "$2" = talcdb ]; then echo "$1/tools/talcdb/talcdb";
  else echo "$1/tools/brakvel-spin/brakvel-spin"; fi
}

# The wall time of one run in microseconds, a blank, and its CPU time in
# microseconds (from the shell's `times`, to the millisecond).
time_once() {
  local start end
  start=$(date +%s%N)
  local cpu
  cpu=$( ("$@" >/dev/null; times) | tail -1 |
    awk '{ for (i = 1; i <= 2; ++i) { split($i, p, "m"); t += p[1] * 60 + p[2] } } END { printf "%d", t * 1e6 }')
  end=$(date +%s%N)
  echo "$(((end - start) / 1000)) $cpu"
}

median() { awk '{ print $1 }' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
mean_cpu() { awk '{ t += $2 } END { print t / NR }'; }

dir=$(mktemp -d /tmp/start-up-XXXXXX)
trap 'rm -rf "$dir"' EXIT
for name in talcdb brakvel-spin; do
  for build in before after; do
    [ -x "$(program "${!build}" "$name")" ] || { echo "no $name in ${!build}" >&2; exit 2; }
  done
done

for ((i = 0; i < runs; ++i)); do
  for build in before after; do
    time_once "$(program "${!build}" talcdb)" lookup "$thesaurus" happy >>"$dir/lookup.$build"
    time_once "$(program "${!build}" brakvel-spin)" --help >>"$dir/help.$build"
  done
done

for bench in lookup help; do
  b=$(median <"$dir/$bench.before")
  a=$(median <"$dir/$bench.after")
  bc=$(mean_cpu <"$dir/$bench.before")
  ac=$(mean_cpu <"$dir/$bench.after")
  label=$([ $bench = lookup ] && echo "talcdb lookup happy" || echo "brakvel-spin --help")
  awk -v l="$label" -v b="$b" -v a="$a" -v bc="$bc" -v ac="$ac" 'BEGIN {
    printf "%-20s wall: before %7.2f ms after %7.2f ms ratio %.3f | ", l, b / 1000, a / 1000, a / b
    printf "cpu: before %6.2f ms after %6.2f ms ratio %.3f\n", bc / 1000, ac / 1000, (bc > 0 ? ac / bc : 0) }'
done
