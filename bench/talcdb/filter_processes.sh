#!/bin/sh
# The range filter as whole processes: `talcdb filter` on a thesaurus file
# against the sqlite3 command-line program on the same rows (made once from
# `talcdb dump`, with an index on the words), in SQLite's fastest settings
# for a read (memory-mapped I/O, exclusive locking); `talcdb filter` runs
# shared (as the program opens files) and --exclusive (no lock). Runs
# alternate; prints the median wall time of each and the ratios to sqlite3.
#
#   bench/talcdb/filter_processes.sh TALCDB FILE.tdb [RUNS] [EXPR]
set -eu
talcdb=$1
file=$2
runs=${3:-21}
expr=${4:-"words >= 'sun' AND words < 'sup'"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$talcdb" dump "$file" table > "$work/rows.tsv"
sqlite3 "$work/t.sqlite" <<SQL
CREATE TABLE t(words TEXT, synonyms TEXT);
.mode tabs
.import $work/rows.tsv t
CREATE INDEX i ON t(words);
SQL
query="PRAGMA mmap_size=268435456; PRAGMA locking_mode=EXCLUSIVE; SELECT words, synonyms FROM t WHERE $expr;"
ours=$("$talcdb" filter "$file" table "$expr" | wc -l)
theirs=$(sqlite3 "$work/t.sqlite" "SELECT count(*) FROM t WHERE $expr;")
echo "records: talcdb $ours lines, sqlite3 $theirs rows of $(sqlite3 "$work/t.sqlite" "SELECT count(*) FROM t;")"
now() { date +%s%N; }
: > "$work/talcdb.ns"
: > "$work/exclusive.ns"
: > "$work/sqlite.ns"
i=0
while [ $i -lt "$runs" ]; do
  t0=$(now); "$talcdb" filter "$file" table "$expr" > /dev/null; t1=$(now)
  echo $((t1 - t0)) >> "$work/talcdb.ns"
  t0=$(now); "$talcdb" filter "$file" table "$expr" --exclusive > /dev/null; t1=$(now)
  echo $((t1 - t0)) >> "$work/exclusive.ns"
  t0=$(now); sqlite3 "$work/t.sqlite" "$query" > /dev/null; t1=$(now)
  echo $((t1 - t0)) >> "$work/sqlite.ns"
  i=$((i + 1))
done
median() { sort -n "$1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
a=$(median "$work/talcdb.ns")
e=$(median "$work/exclusive.ns")
b=$(median "$work/sqlite.ns")
awk -v a="$a" -v e="$e" -v b="$b" -v n="$runs" 'BEGIN {
  printf "talcdb filter              %8.2f ms (median of %d)  ratio %5.2f\n", a / 1e6, n, a / b
  printf "talcdb filter --exclusive  %8.2f ms                ratio %5.2f\n", e / 1e6, e / b
  printf "sqlite3                    %8.2f ms\n", b / 1e6 }'
