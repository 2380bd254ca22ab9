#!/bin/sh
# zip-holds-site.sh SITE ZIP: the zip unpacks into solve3-web/, the same files
# with the same bytes as the site.
set -eu
site=$1 zip=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
unzip -q "$zip" -d "$out"
[ "$(ls "$out")" = solve3-web ] || { echo "FAIL: the zip holds $(ls "$out"), not solve3-web/" >&2; exit 1; }
diff -r "$site" "$out/solve3-web"
