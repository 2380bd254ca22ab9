#!/bin/sh
# `apt build-dep .` can install debian/control's Build-Depends from the
# release's archive: a package that the release lacks, or names otherwise,
# fails here, not on a newcomer's machine.
#   build-depends.sh SOURCE_DIR
set -eu
src=$(cd "$1" && pwd)
report=$(apt-get build-dep --simulate "$src/" 2>&1) \
  || { printf '%s\n' "$report" >&2; echo "FAIL: apt cannot satisfy the Build-Depends of debian/control" >&2; exit 1; }
echo "apt can satisfy the Build-Depends of debian/control"
