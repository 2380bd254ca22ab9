#!/bin/sh
# Debian's package checker on the built packages, the program's and its debug
# symbols': any error or warning fails; informational tags are shown and let
# through, all but the hardening ones: the program is built as every Debian
# package is, so none may show. Tags the package has reason to carry are
# overridden, with the reason, in the override file it ships. lintian's report of a failed
# AppStream validation does not say what failed: where it is overridden, the
# packaged description is held to the one finding the override is for.
#   lintian.sh PACKAGE_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
deb=$(ls "$1"/solve3_*.deb)
dbgsym=$(ls "$1"/solve3-dbgsym_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report=$work/report
status=0
lintian --fail-on error,warning --display-info --show-overrides --tag-display-limit 0 "$deb" "$dbgsym" >"$report" 2>&1 || status=$?
cat "$report"
[ "$status" -eq 0 ] || exit "$status"
if grep -q ' hardening-' "$report"; then
  echo "FAIL: lintian finds the program built without a hardening flag" >&2
  exit 1
fi
if grep -q '^O: [^ ]* appstream-metadata-validation-failed' "$report"; then
  dpkg-deb -x "$deb" "$work/root"
  for metainfo in "$work"/root/usr/share/metainfo/*.xml; do
    sh "$here/metainfo.sh" "$metainfo"
  done
fi
echo "lintian: no errors, warnings or hardening tags in $(basename "$deb") and $(basename "$dbgsym")"
