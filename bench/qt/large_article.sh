#!/bin/sh
# A large article opened and painted: the program's article editor with its
# status line against a plain QTextEdit given the same text with
# setPlainText, as whole processes, for articles of 1 MB and 10 MB in plain
# text and in RTF, coloured as an auto-spun article (a format every few
# words) and lightly (a bold word a paragraph); the plain editor gets the
# RTF articles' text. Runs the two alternately RUNS times each, offscreen,
# and prints the medians of the time to the first painted window, of wall
# and CPU time, of peak resident memory and of resident memory with the
# window up, with their ratios (ours over the plain editor's), and when the
# editor's view had every format.
#
#   bench/qt/large_article.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-11}
program=$build/bench/qt/large_article
export QT_QPA_PLATFORM=offscreen OPENBLAS_NUM_THREADS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for size in 1000000 10000000; do
  "$program" make "$size" "$work/article.txt" "$work/article.rtf" "$work/light.rtf"
  for file in article.txt article.rtf light.rtf; do
    "$program" editor "$work/$file" >/dev/null 2>&1 # warm the caches
    echo "$file, $size bytes ($(wc -c <"$work/$file") in the file): medians of $runs alternating runs"
    python3 "$(dirname "$0")/../tools/compare_processes.py" --first-line --memory "$runs" \
      -- "$program" plain "$work/article.txt" \
      -- "$program" editor "$work/$file"
  done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
