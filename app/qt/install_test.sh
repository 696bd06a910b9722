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
         share/doc/brakvel-rewriter/copyright share/doc/brakvel-rewriter/changelog.gz; do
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
