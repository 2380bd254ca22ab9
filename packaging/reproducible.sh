#!/bin/sh
# Builds the Debian package twice with `make package`, each time from a fresh
# clone of HEAD in a temporary folder of its own, and fails unless the two .deb
# files are the same bytes; on a difference, diffoscope shows where they part.
# The second build differs from the first in what a builder's machine may
# differ in: the folder's path and its length, the time, the umask and the
# time zone. SOURCE_DATE_EPOCH is left unset, so that both builds take their
# time from the commit as a builder's would.
#   reproducible.sh [JOBS]
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH

fail() { echo "FAIL: $*" >&2; exit 1; }

commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "Uncommitted changes are not part of the check: it builds $commit" >&2
fi

# build FOLDER UMASK TZ: the package of HEAD built in FOLDER, as FOLDER/package.deb
build() {
  git clone --quiet "$repo" "$1"
  [ "$(git -C "$1" rev-parse HEAD)" = "$commit" ] || fail "the clone in $1 is not at $commit"
  echo "== Building $commit in $1 (umask $2, TZ=$3)"
  (umask "$2" && TZ=$3 make -C "$1" package JOBS="$jobs") >"$1.log" 2>&1 \
    || { tail -n 40 "$1.log" >&2; fail "make package failed in $1; its log is above"; }
  set -- "$1" "$1"/build/packages/*.deb
  [ $# -eq 2 ] && [ -f "$2" ] || fail "make package in $1 did not leave one .deb"
  cp "$2" "$1/package.deb"
}

build "$work/one" 022 UTC
build "$work/a-second-folder-with-a-longer-path" 002 Asia/Kathmandu
first=$work/one/package.deb
second=$work/a-second-folder-with-a-longer-path/package.deb

sha256sum "$first" "$second" | sed "s|$work/||"
if cmp -s "$first" "$second"; then
  echo "The two packages of $commit are the same bytes"
  exit 0
fi

echo "The two packages of $commit differ:" >&2
if command -v diffoscope >/dev/null 2>&1; then
  diffoscope --no-progress "$first" "$second" >&2 || true
else
  # Without diffoscope, at least the members that differ.
  for deb in "$first" "$second"; do
    mkdir "$deb.d"
    (cd "$deb.d" && ar x "$deb" && mkdir control data \
      && tar -xzf control.tar.gz -C control && tar -xzf data.tar.gz -C data)
  done
  diff -r -q "$first.d" "$second.d" >&2 || true
fi
exit 1
