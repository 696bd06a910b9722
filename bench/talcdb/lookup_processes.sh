#!/usr/bin/env bash
# Thesaurus lookups as whole processes: `talcdb lookup` against the sqlite3
# command-line program in its fastest settings (memory-mapped I/O and an
# exclusive lock), on the full English thesaurus, interleaved in one run.
#
#   bench/talcdb/lookup_processes.sh build/tools/talcdb/talcdb [RUNS]
#
# It prints the median wall time of RUNS runs (default 21) of
#   - a batch of 100,000 words (a quarter each as typed, capitalised, with
#     "ing" added and with "zq" put before, so absent): `talcdb lookup
#     --batch`, shared and --exclusive, against one sqlite3 process that runs
#     the same searches (the word, and for a word with capitals the lower-case
#     retry that talcdb makes too);
#   - one lookup of "happy" in a fresh process, shared and --exclusive,
#     against sqlite3 doing the same query, and `talcdb --version` for the
#     cost of starting the program alone.
# The SQLite file holds the same headwords and synonyms (one per line),
# made from the MyThes file by awk, with an index on the word.
set -euo pipefail

talcdb=${1:?usage: lookup_processes.sh TALCDB [RUNS]}
runs=${2:-21}
dat=${DAT:-/usr/share/mythes/th_en_US_v2.dat}
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (scripts/install-deps)" >&2; exit 2; }
dir=$(mktemp -d /tmp/lookup-processes-XXXXXX)
trap 'rm -rf "$dir"' EXIT

"$talcdb" import-mythes "$dir/en.tdb" "$dat" >/dev/null

# The SQLite twin: headword, then the synonyms of all its senses.
awk -F'|' '
  function q(s) { gsub(/\047/, "\047\047", s); return "\047" s "\047" }
  NR == 1 { print "BEGIN; CREATE TABLE t(words TEXT, synonyms TEXT);"; next }
  left == 0 { word = $1; left = $2; syn = ""; next }
  { for (i = 2; i <= NF; ++i) syn = syn (syn == "" ? "" : "\r\n") $i
    if (--left == 0) print "INSERT INTO t VALUES(" q(word) "," q(syn) ");" }
  END { print "COMMIT; CREATE INDEX i ON t(words);" }' "$dat" | sqlite3 "$dir/en.sqlite"

# 100,000 words drawn from the headwords, and the same searches as SQL.
awk -F'|' 'NR == 1 { next } left == 0 { words[n++] = $1; left = $2; next } { --left }
  END { srand(7)
        for (k = 0; k < 100000; ++k) {
          w = words[int(rand() * n)]
          if (k % 4 == 1) w = toupper(substr(w, 1, 1)) substr(w, 2)
          else if (k % 4 == 2) w = w "ing"
          else if (k % 4 == 3) w = "zq" w
          print w } }' "$dat" > "$dir/words.txt"
fast="PRAGMA mmap_size=268435456; PRAGMA locking_mode=EXCLUSIVE;"
awk -v fast="$fast" '
  function q(s) { gsub(/\047/, "\047\047", s); return "\047" s "\047" }
  BEGIN { print fast }
  { print "SELECT synonyms FROM t WHERE words = " q($0) ";"
    if ($0 != tolower($0)) print "SELECT synonyms FROM t WHERE words = " q(tolower($0)) ";" }' \
  "$dir/words.txt" > "$dir/words.sql"

# Median wall time in milliseconds of the runs recorded in array $1.
median() {
  local -n times=$1
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] }'
}
# Runs "$@" once with its output thrown away and appends its time to array $1.
timed() {
  local -n into=$1
  shift
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  into+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) * 1000 }')")
}

sqlite_batch() { sqlite3 "$dir/en.sqlite" < "$dir/words.sql"; }
sqlite_one() { sqlite3 "$dir/en.sqlite" "$fast SELECT synonyms FROM t WHERE words = 'happy';"; }

declare -a tb=() te=() sb=() t1=() t1e=() s1=() tv=()
for ((r = 0; r < runs; ++r)); do
  timed tb "$talcdb" lookup "$dir/en.tdb" --batch "$dir/words.txt"
  timed te "$talcdb" lookup "$dir/en.tdb" --batch "$dir/words.txt" --exclusive
  timed sb sqlite_batch
  timed t1 "$talcdb" lookup "$dir/en.tdb" happy
  timed t1e "$talcdb" lookup "$dir/en.tdb" happy --exclusive
  timed s1 sqlite_one
  timed tv "$talcdb" --version
done

queries=$(grep -c '^SELECT' "$dir/words.sql")
echo "lookups as whole processes, median of $runs runs (wall time)"
echo "batch: 100000 words, $queries searches"
s=$(median sb)
for pair in "talcdb lookup --batch:tb" "talcdb lookup --batch --exclusive:te" "sqlite3 (mmap, exclusive lock):sb"; do
  name=${pair%:*}
  m=$(median "${pair#*:}")
  awk -v n="$name" -v m="$m" -v s="$s" \
    'BEGIN { printf "  %-38s %9.1f ms %7.2f us/word  ratio %.2f\n", n, m, m / 100, m / s }'
done
s=$(median s1)
echo "one lookup of 'happy' in a fresh process"
for pair in "talcdb lookup:t1" "talcdb lookup --exclusive:t1e" "sqlite3 (mmap, exclusive lock):s1" "talcdb --version (start alone):tv"; do
  name=${pair%:*}
  m=$(median "${pair#*:}")
  awk -v n="$name" -v m="$m" -v s="$s" 'BEGIN { printf "  %-38s %9.2f ms  ratio %.2f\n", n, m, m / s }'
done
