#!/bin/sh
# debian/copyright gives the licence of LICENSE, word for word, and its
# holder: the package must not ship terms the tree does not have. The
# format wants the text as a field's continuation, each line indented by a
# space and a blank line written as " .".
#   copyright.sh COPYRIGHT LICENSE
set -eu
fail() { echo "FAIL: $*" >&2; exit 1; }
holder=$(sed -n '3s/^Copyright (c) //p' "$2")
[ -n "$holder" ] && [ "$(sed -n 1p "$2")" = "MIT License" ] \
  || fail "$2 does not open with the MIT licence's heading and copyright line"
grep -qxF "Copyright: $holder" "$1" || fail "$1 does not name $holder as the holder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -n '5,$p' "$2" | sed -e '/^$/d' >"$work/licence"
awk '/^License: Expat$/ { text = 1; next } text && /^ / { print; next } { text = 0 }' "$1" \
  | sed -e 's/^ //' -e '/^\.$/d' >"$work/copyright"
[ -s "$work/copyright" ] || fail "$1 has no License: Expat text"
diff -u "$work/licence" "$work/copyright" >&2 || fail "the licence text of $1 is not the one in $2"
echo "$(basename "$1") holds the licence of $(basename "$2")"
