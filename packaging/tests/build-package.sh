#!/bin/sh
# Builds the Debian packages afresh into OUT_DIR, as `make package` does
# (through dpkg-buildpackage, from a copy of the tree), for the tests that
# check them; the build's own output goes to OUT_DIR/build.log.
#   build-package.sh OUT_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$1
rm -rf "$out"
mkdir -p "$out"
sh "$here/../build-deb.sh" "$out/work" "$out" >"$out/build.log" 2>&1 \
  || { tail -n 40 "$out/build.log" >&2; echo "FAIL: the package did not build; its log is $out/build.log" >&2; exit 1; }
set -- "$out"/solve3_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: the build left no single solve3 .deb in $out" >&2; exit 1; }
echo "built $(basename "$1")"
