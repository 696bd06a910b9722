#!/usr/bin/env bash
# The installed program end to end: installs the build into a temporary
# prefix, checks that every part is in its place and valid, and starts the
# installed program offscreen with no thesaurus beside it: it must open
# default.tdb from the installed data folder, not from the build.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Every part in its place.
for f in bin/brakvel-rewriter bin/brakvel-spin bin/talcdb \
         share/brakvel-rewriter/thesauri/default.tdb \
         share/applications/brakvel-rewriter.desktop \
         share/mime/packages/brakvel-rewriter.xml \
         share/icons/hicolor/scalable/apps/brakvel-rewriter.svg \
         share/icons/hicolor/16x16/apps/brakvel-rewriter.png \
         share/icons/hicolor/48x48/apps/brakvel-rewriter.png \
         share/icons/hicolor/256x256/apps/brakvel-rewriter.png \
         share/man/man1/brakvel-rewriter.1.gz share/man/man1/brakvel-spin.1.gz share/man/man1/talcdb.1.gz \
         share/doc/brakvel-rewriter/copyright share/doc/brakvel-rewriter/changelog.gz \
         share/doc/brakvel-rewriter-data/copyright share/doc/brakvel-rewriter-data/changelog.gz \
         share/doc/brakvel-rewriter/README.md share/doc/brakvel-rewriter/docs/schema.md \
         share/doc/brakvel-rewriter/docs/values.md share/doc/brakvel-rewriter/docs/filter.md \
         share/doc/brakvel-rewriter/docs/workflow.md \
         share/bash-completion/completions/brakvel-rewriter \
         share/bash-completion/completions/brakvel-spin share/bash-completion/completions/talcdb \
         share/bash-completion/completions/brakvel-model share/man/man1/brakvel-model.1.gz \
         share/lintian/overrides/brakvel-rewriter; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
[ -z "$(find "$prefix/bin" -name '*.tdb')" ] || fail "a thesaurus was installed beside the program"
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ -s "${metainfo[0]}" ] || fail "missing the AppStream metainfo"
appstreamcli validate --no-net "${metainfo[0]}" >/dev/null || fail "appstreamcli rejects ${metainfo[0]}"
desktop-file-validate "$prefix/share/applications/brakvel-rewriter.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
grep -q '^Exec=brakvel-rewriter %F$' "$prefix/share/applications/brakvel-rewriter.desktop" ||
  fail "the desktop entry does not pass its files"
grep -q '^MimeType=.*application/x-brakvel-rewriter;' "$prefix/share/applications/brakvel-rewriter.desktop" ||
  fail "the desktop entry does not declare the project type"
xmllint --noout "$prefix/share/mime/packages/brakvel-rewriter.xml" 2>/dev/null ||
  ! command -v xmllint >/dev/null || fail "the MIME type file is not well-formed XML"
grep -q '<glob pattern="\*.rew"/>' "$prefix/share/mime/packages/brakvel-rewriter.xml" ||
  fail "the MIME type does not claim *.rew"
# Every thesaurus of the build is installed, whatever its name.
for tdb in "$build"/app/qt/*.tdb; do
  [ -e "$tdb" ] || continue
  cmp -s "$tdb" "$prefix/share/brakvel-rewriter/thesauri/$(basename "$tdb")" ||
    fail "$(basename "$tdb") is not installed as built"
done

# The installed programs answer --help and --version on standard output.
for p in brakvel-rewriter brakvel-spin talcdb; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$p" --help >"$work/out" 2>"$work/err" ||
    fail "$p --help failed"
  grep -q "^Usage: $p" "$work/out" || fail "$p --help prints no usage"
  [ ! -s "$work/err" ] || fail "$p --help wrote to standard error"
  "$prefix/bin/$p" --version >"$work/out" || fail "$p --version failed"
  head -n1 "$work/out" | grep -q "^$p (Brakvel Article Rewriter) " || fail "$p --version: $(head -n1 "$work/out")"
done
# Every document the help points at is installed, in the prefix of the
# installed program.
for command in create import filter; do
  docs="$("$prefix/bin/talcdb" help "$command" | grep -o "$prefix/share/doc/[^ )]*\.md" || true)"
  [ -n "$docs" ] || fail "talcdb help $command points at no installed document"
  for doc in $docs; do
    [ -s "$doc" ] || fail "talcdb help $command points at $doc, not installed"
  done
done
# The change log is a Debian change log: no line over 80 characters but
# the trailer's.
zcat "$prefix/share/doc/brakvel-rewriter/changelog.gz" |
  awk 'length > 80 && !/^ -- / { print "line " NR " is " length " characters"; bad = 1 }
       END { exit bad }' >"$work/long" || fail "changelog.gz: $(cat "$work/long")"
# The manual pages carry the release date of CHANGES, not the build's.
for page in brakvel-rewriter brakvel-spin talcdb brakvel-model; do
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q '^\.TH [A-Z-]* "\?1"\? "[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]"' ||
    fail "$page.1 has no release date"
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q '^\.SH SEE ALSO' || fail "$page.1 has no SEE ALSO"
  # groff has nothing to warn of, as lintian asks.
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
# The installed tools find the installed thesauri by name, and tell each
# one's licence.
HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" "$prefix/bin/talcdb" list-thesauri \
  >"$work/list" || fail "talcdb list-thesauri found none: $(cat "$work/list")"
grep -q "^default .*$prefix/share/brakvel-rewriter/thesauri/default.tdb" "$work/list" ||
  fail "list-thesauri does not list the installed default.tdb: $(cat "$work/list")"
echo "happy" | HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
  "$prefix/bin/brakvel-spin" --auto default >"$work/auto" || fail "brakvel-spin --auto default failed"
grep -q "^<happy~" "$work/auto" || fail "brakvel-spin --auto default: $(cat "$work/auto")"

# The bash completions offer commands, options and the installed thesauri.
if [ -r /usr/share/bash-completion/bash_completion ]; then
  cat >"$work/complete.sh" <<'COMPLETE'
source /usr/share/bash-completion/bash_completion
prefix="$1"
for p in brakvel-rewriter brakvel-spin talcdb brakvel-model; do
  source "$prefix/share/bash-completion/completions/$p"
done
# complete FUNCTION WORD...: the candidates for the last word, one a line.
complete() {
  local function="$1"
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
  printf '%s\n' "${COMPREPLY[@]}"
}
cd "$(mktemp -d)"
[ "$(complete _talcdb talcdb list-)" = list-thesauri ] || exit 11
complete _talcdb talcdb lookup x.tdb --ne | grep -qx -- --nearest || exit 12
complete _talcdb talcdb help import- | grep -qx import-mythes || exit 13
complete _talcdb "$prefix/bin/talcdb" lookup defa | grep -qx default || exit 17
complete _brakvel_spin "$prefix/bin/brakvel-spin" --auto def | grep -qx default || exit 14
complete _brakvel_spin brakvel-spin --sty | grep -qx -- --style || exit 15
complete _brakvel_spin brakvel-spin --lang no | grep -qx none || exit 18
complete _brakvel_spin brakvel-spin --quality str | grep -qx strict || exit 19
complete _brakvel_model brakvel-model fit --sch | grep -qx -- --scheme || exit 20
complete _brakvel_rewriter brakvel-rewriter --page r | grep -qx rewrite || exit 16
COMPLETE
  HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" bash "$work/complete.sh" "$prefix" ||
    fail "bash completion: check $? of $work/complete.sh failed"
fi

# The installed talcdb reads the installed thesaurus.
"$prefix/bin/talcdb" lookup "$prefix/share/brakvel-rewriter/thesauri/default.tdb" happy >/dev/null ||
  fail "the installed default.tdb has no 'happy'"

# The installed program, started offscreen with an empty home, opens the
# installed default.tdb and keeps it open while it runs.
mkdir -p "$work/home"
HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
  QT_QPA_PLATFORM=offscreen "$prefix/bin/brakvel-rewriter" >"$work/gui.log" 2>&1 &
pid=$!
want="$(cd "$prefix/share/brakvel-rewriter/thesauri" && pwd -P)/default.tdb"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || fail "the installed program ended at start: $(cat "$work/gui.log")"
  for fd in /proc/"$pid"/fd/*; do
    if [ "$(readlink "$fd" 2>/dev/null)" = "$want" ]; then
      echo "install test: the installed program opened $want"
      exit 0
    fi
  done
  sleep 0.1
done
fail "the installed program did not open $want"
