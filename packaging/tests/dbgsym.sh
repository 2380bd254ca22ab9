#!/bin/sh
# The debug symbols come as Debian's builders make them: a solve3-dbgsym
# package of the same version, holding the debug information of the very
# program solve3 ships, found by its build ID where gdb and debuginfod look.
#   dbgsym.sh PACKAGE_DIR
set -eu
fail() { echo "FAIL: $*" >&2; exit 1; }
deb=$(ls "$1"/solve3_*.deb)
dbgsym=$(ls "$1"/solve3-dbgsym_*.deb 2>/dev/null) || fail "no solve3-dbgsym package beside $(basename "$deb")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/program"
dpkg-deb -x "$dbgsym" "$work/symbols"

id=$(readelf -n "$work/program/usr/bin/solve3" | sed -n 's/^ *Build ID: *\([0-9a-f]*\)$/\1/p')
[ -n "$id" ] || fail "/usr/bin/solve3 carries no build ID"
debug=$work/symbols/usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug
[ -f "$debug" ] || fail "solve3-dbgsym has no debug file for build ID $id"
readelf -S "$debug" 2>/dev/null | grep -q ' \.debug_info ' || fail "$(basename "$debug") holds no debug information"
! readelf -S "$work/program/usr/bin/solve3" | grep -q ' \.debug_info ' || fail "/usr/bin/solve3 is not stripped"
[ "$(dpkg-deb -f "$dbgsym" Build-Ids)" = "$id" ] || fail "solve3-dbgsym's Build-Ids is not $id"
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "solve3 (= $version)" ] \
  || fail "solve3-dbgsym depends on $(dpkg-deb -f "$dbgsym" Depends), not solve3 (= $version)"
echo "$(basename "$dbgsym") holds the debug information of build ID $id"
