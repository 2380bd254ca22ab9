#!/bin/sh
# Packs the build afresh into OUT_DIR, for the tests that check the package.
#   build-package.sh BUILD_DIR OUT_DIR
set -eu
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
# As `make package` does: CPack gives the .deb's own members the modes the
# umask leaves its files.
umask 022
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log" >&2; echo "FAIL: cpack did not build the package" >&2; exit 1; }
set -- "$out"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: cpack left no single .deb in $out" >&2; exit 1; }
echo "built $(basename "$1")"
