#!/usr/bin/env bash
# The start-up of the two command-line tools as whole processes, for two
# builds interleaved in one run (a change to how they read their command line
# or format messages shows here first):
#
#   bench/tools/start_up.sh BEFORE_BUILD AFTER_BUILD THESAURUS [RUNS]
#
# A build is a folder holding talcdb and brakvel-spin (or a build tree, where
# they are under tools/). For `talcdb lookup THESAURUS happy` and
# `brakvel-spin --help` it prints, before and after, the median wall and CPU
# time (user + system, which a busy machine disturbs far less than the wall
# time) of RUNS runs (default 21), and the ratios after/before.
set -euo pipefail

before=${1:?usage: start_up.sh BEFORE_BUILD AFTER_BUILD THESAURUS [RUNS]}
after=${2:?usage: start_up.sh BEFORE_BUILD AFTER_BUILD THESAURUS [RUNS]}
thesaurus=${3:?usage: start_up.sh BEFORE_BUILD AFTER_BUILD THESAURUS [RUNS]}
runs=${4:-21}

program() {  # program BUILD NAME
  if [ -f "$1/$2" ] && [ -x "$1/$2" ]; then echo "$1/$2"; elif [ "$2" = talcdb ]; then echo "$1/tools/talcdb/talcdb";
  else echo "$1/tools/brakvel-spin/brakvel-spin"; fi
}

for name in talcdb brakvel-spin; do
  for build in before after; do
    [ -x "$(program "${!build}" "$name")" ] || { echo "no $name in ${!build}" >&2; exit 2; }
  done
done

compare=$(dirname "$0")/compare_processes.py
echo "talcdb lookup happy (before, then after; ratios after/before)"
python3 "$compare" "$runs" \
  -- "$(program "$before" talcdb)" lookup "$thesaurus" happy \
  -- "$(program "$after" talcdb)" lookup "$thesaurus" happy
echo "brakvel-spin --help"
python3 "$compare" "$runs" \
  -- "$(program "$before" brakvel-spin)" --help \
  -- "$(program "$after" brakvel-spin)" --help
