#!/bin/sh
# The range filter as whole processes: `talcdb filter` on a thesaurus file
# against the sqlite3 command-line program on the same rows (made once from
# `talcdb dump`, with an index on the words), in SQLite's fastest settings
# for a read (memory-mapped I/O, exclusive locking); `talcdb filter` runs
# shared (as the program opens files) and --exclusive (no lock). Runs
# alternate; prints the median wall and CPU time of each and the ratios to
# sqlite3.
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
echo "medians of $runs alternating runs"
python3 "$(dirname "$0")/../tools/compare_processes.py" "$runs" \
  -- sqlite3 "$work/t.sqlite" "$query" \
  -- "$talcdb" filter "$file" table "$expr" \
  -- "$talcdb" filter "$file" table "$expr" --exclusive
