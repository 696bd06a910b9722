#!/usr/bin/env bash
# brakvel-spin --auto as whole processes, on articles of 1,000 and 100,000
# words drawn from the English thesaurus' headwords (a capital at each
# sentence start, one word in ten a form the thesaurus lacks), against the
# sqlite3 program running the same lookups in its fastest settings
# (memory-mapped I/O, an exclusive lock) on a twin of the thesaurus with an
# index on the word. The replay searches every word of three letters or more
# without digits as typed, and again in lower case when it has a capital, as
# auto-spin does; auto-spin also skips stop words and names, so the replay
# does a little more than the program.
#
#   bench/tools/auto_spin_processes.sh BRAKVEL_SPIN TALCDB [RUNS] [-- OTHER_BRAKVEL_SPIN]
#
# Prints compare_processes.py's medians (wall and CPU time, ratios to sqlite3).
set -euo pipefail

spin=${1:?usage: auto_spin_processes.sh BRAKVEL_SPIN TALCDB [RUNS] [-- OTHER_BRAKVEL_SPIN]}
talcdb=${2:?usage: auto_spin_processes.sh BRAKVEL_SPIN TALCDB [RUNS] [-- OTHER_BRAKVEL_SPIN]}
runs=${3:-11}
other=${5:-}
dat=${DAT:-/usr/share/mythes/th_en_US_v2.dat}
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (scripts/install-deps)" >&2; exit 2; }
dir=$(mktemp -d /tmp/auto-spin-processes-XXXXXX)
trap 'rm -rf "$dir"' EXIT

"$talcdb" import-mythes "$dir/en.tdb" "$dat" >/dev/null
awk -F'|' '
  function q(s) { gsub(/\047/, "\047\047", s); return "\047" s "\047" }
  NR == 1 { print "BEGIN; CREATE TABLE t(words TEXT, synonyms TEXT);"; next }
  left == 0 { word = $1; left = $2; syn = ""; next }
  { for (i = 2; i <= NF; ++i) syn = syn (syn == "" ? "" : "\r\n") $i
    if (--left == 0) print "INSERT INTO t VALUES(" q(word) "," q(syn) ");" }
  END { print "COMMIT; CREATE INDEX i ON t(words);" }' "$dat" | sqlite3 "$dir/en.sqlite"

fast="PRAGMA mmap_size=268435456; PRAGMA locking_mode=EXCLUSIVE;"
for words in 1000 100000; do
  awk -F'|' -v count="$words" '
    NR == 1 { next }
    left == 0 { if ($1 ~ /^[a-z]+$/) heads[n++] = $1; left = $2; next } { --left }
    END { srand(11)
          for (k = 0; k < count; ++k) {
            w = heads[int(rand() * n)]
            if (k % 10 == 9) w = w "zq"
            if (k % 12 == 0) w = toupper(substr(w, 1, 1)) substr(w, 2)
            printf "%s%s", w, (k % 12 == 11 ? ".\n" : " ") } }' "$dat" > "$dir/a$words.txt"
  tr -s ' .\n' '\n\n\n' < "$dir/a$words.txt" | awk -v fast="$fast" '
    function q(s) { gsub(/\047/, "\047\047", s); return "\047" s "\047" }
    BEGIN { print fast }
    length($0) >= 3 && $0 !~ /[0-9]/ {
      print "SELECT synonyms FROM t WHERE words = " q($0) ";"
      if ($0 != tolower($0)) print "SELECT synonyms FROM t WHERE words = " q(tolower($0)) ";" }' \
    > "$dir/a$words.sql"
  echo "== $words words, $(grep -c '^SELECT' "$dir/a$words.sql") searches in the replay"
  set -- -- sqlite3 "$dir/en.sqlite" ".read $dir/a$words.sql" \
    -- "$spin" --auto "$dir/en.tdb" "$dir/a$words.txt"
  [ -n "$other" ] && set -- "$@" -- "$other" --auto "$dir/en.tdb" "$dir/a$words.txt"
  python3 "$(dirname "$0")/compare_processes.py" "$runs" "$@"
done
