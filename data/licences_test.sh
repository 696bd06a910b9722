#!/usr/bin/env bash
# The licence of every thesaurus is said in four places that must agree:
# data/thesaurus-sources.tsv (which the build writes into each file),
# debian/copyright, the AppStream metainfo and the About page (which names
# the kinds). This checks the first against the other three.
#   licences_test.sh SOURCE_DIR
set -euo pipefail
root="$1"
fail() { echo "licences test: $*" >&2; exit 1; }
copyright="$root/debian/copyright"
metainfo="$root/app/qt/resources/example.brakvel.ArticleRewriter.metainfo.xml"
project_license="$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$metainfo")"

# The DEP-5 name of an SPDX licence, as debian/copyright writes it.
dep5() {
  case "$1" in
    LicenseRef-*) echo "${1#LicenseRef-}" ;;
    *-only) echo "${1%-only}" | sed 's/\.0$//' ;;
    *-or-later) echo "${1%-or-later}+" | sed 's/\.0+$/+/' ;;
    *) echo "$1" ;;
  esac
}

# The License of the Files paragraph whose patterns hold PATTERN exactly
# ("*", or a file's path).
licence_of() {
  awk -v pattern="$1" 'BEGIN { RS = ""; FS = "\n" }
    { in_files = 0; found = 0
      for (i = 1; i <= NF; i++) {
        line = $i
        if (line ~ /^Files: /) { in_files = 1; sub(/^Files: /, "", line) }
        else if (line !~ /^ /) in_files = 0
        if (in_files) { n = split(line, words, " "); for (w = 1; w <= n; w++) if (words[w] == pattern) found = 1 }
        if (found && $i ~ /^License: /) { sub(/^License: /, "", $i); print $i; exit } } }' "$copyright"
}

rows=0
while IFS=$'\t' read -r dat language package source licence holders; do
  case "$dat" in th_*) ;; *) continue ;; esac
  rows=$((rows + 1))
  tdb="$language.tdb"
  [ "$dat" = th_en_US_v2.dat ] && tdb=default.tdb
  got="$(licence_of "usr/share/brakvel-rewriter/thesauri/$tdb")"
  [ "$got" = "$(dep5 "$licence")" ] ||
    fail "$tdb: debian/copyright says '$got', thesaurus-sources.tsv '$licence'"
  awk -v file="usr/share/brakvel-rewriter/thesauri/$tdb" -v package="$package" \
    'BEGIN { RS = "" } index($0, file) && index($0, package) { ok = 1 } END { exit !ok }' \
    "$copyright" || fail "$tdb: debian/copyright does not name the package $package"
  case " $project_license " in
    *" $licence "*) ;;
    *) fail "$tdb: the metainfo's project_license lacks $licence" ;;
  esac
done <"$root/data/thesaurus-sources.tsv"
[ "$rows" -gt 0 ] || fail "no thesaurus in thesaurus-sources.tsv"
[ "$(licence_of "*")" = MIT ] || fail "the program is not MIT in debian/copyright"
case "$project_license" in MIT\ AND*) ;; *) fail "project_license does not start with MIT" ;; esac
echo "licences test: $rows thesauri agree in thesaurus-sources.tsv, debian/copyright and the metainfo"
