#!/bin/sh
# Builds the packages twice, the Debian packages with `make package` and the
# Windows zip and installer with `make windows`, each time from a fresh clone
# of HEAD in a temporary folder of its own, and fails unless each package is
# the same bytes both times; on a difference, diffoscope shows where they
# part. The second build differs from the first in what a builder's machine
# may differ in: the folder's path and its length, the time, the umask and
# the time zone. SOURCE_DATE_EPOCH is left unset, so that both builds take
# their time from the commit as a builder's would. Both Windows builds use
# the machine's one build of Qt for Windows (tools/build-qt-windows.sh).
# GOALS, "package windows" unless given, says which of the two to build.
#   reproducible.sh [JOBS [GOAL...]]
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
[ $# -gt 0 ] && shift
goals=${*:-package windows}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
unset SOURCE_DATE_EPOCH

fail() { echo "FAIL: $*" >&2; exit 1; }

commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "Uncommitted changes are not part of the check: it builds $commit" >&2
fi

# one FOLDER PATTERN: the one file PATTERN names in FOLDER, copied to FOLDER/../out
one() {
  set -- "$1" "$1"/$2
  [ $# -eq 2 ] && [ -f "$2" ] || fail "the build in $1 did not leave one $(basename "$2")"
  cp "$2" "${1%/*/*}/out/"
}

# build FOLDER UMASK TZ: the packages of HEAD built in FOLDER, in FOLDER/out
build() {
  git clone --quiet "$repo" "$1"
  [ "$(git -C "$1" rev-parse HEAD)" = "$commit" ] || fail "the clone in $1 is not at $commit"
  mkdir "$1/out"
  for goal in $goals; do
    echo "== make $goal of $commit in $1 (umask $2, TZ=$3)"
    (umask "$2" && TZ=$3 make -C "$1" "$goal" JOBS="$jobs") >"$1.$goal.log" 2>&1 \
      || { tail -n 40 "$1.$goal.log" >&2; fail "make $goal failed in $1; its log is above"; }
    case "$goal" in
      package) one "$1/build/packages" 'solve3_*.deb'; one "$1/build/packages" 'solve3-dbgsym_*.deb' ;;
      windows) one "$1/build-windows/packages" '*.zip'; one "$1/build-windows/packages" '*.exe' ;;
      *) fail "no package to compare from make $goal" ;;
    esac
  done
}

first=$work/one
second=$work/a-second-folder-with-a-longer-path
build "$first" 022 UTC
build "$second" 002 Asia/Kathmandu

differ=0
for package in "$first"/out/*; do
  name=$(basename "$package")
  sha256sum "$package" "$second/out/$name" | sed "s|$work/||"
  if cmp -s "$package" "$second/out/$name"; then
    echo "$name: the same bytes from both builds"
    continue
  fi
  differ=1
  echo "FAIL: $name differs between the two builds:" >&2
  if command -v diffoscope >/dev/null 2>&1; then
    # A compressed archive that differs differs all through: its first
    # stretch of differences says enough.
    diffoscope --no-progress --text - --max-text-report-size 200000 \
      "$package" "$second/out/$name" >&2 || true
  else
    cmp "$package" "$second/out/$name" >&2 || true
  fi
done
[ "$differ" -eq 0 ] || exit 1
echo "The packages of $commit ($(cd "$first/out" && echo *)) are the same bytes from both builds"
