#!/bin/sh
# Debian's package checker on the built package: any error or warning fails;
# informational tags are shown and let through; with "hardened", all but the
# hardening ones: the program is built as every Debian package is, so none
# may show. Tags the package has reason to carry are overridden, with the
# reason, in the override file it ships.
#   lintian.sh PACKAGE_DIR [hardened]
set -eu
hardened=${2:-}
set -- "$1"/*.deb
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$1" >"$report" 2>&1 || status=$?
cat "$report"
[ "$status" -eq 0 ] || exit "$status"
if [ -n "$hardened" ] && grep -q ' hardening-' "$report"; then
  echo "FAIL: lintian finds the program built without a hardening flag" >&2
  exit 1
fi
echo "lintian: no errors, warnings or hardening tags in $(basename "$1")"
