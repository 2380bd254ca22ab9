#!/bin/sh
# The manual page renders without a single warning from either formatter
# Debian has: groff as man runs it for a UTF-8 terminal (preconv reads the
# page's Russian words; groff's PostScript fonts have no Cyrillic, so the utf8
# device), and mandoc's checker at its strictest.
#   manpage.sh PAGE
set -eu
page=$1
status=0
messages=$(groff -k -Tutf8 -ww -z -man "$page" 2>&1) || status=$?
[ "$status" -eq 0 ] && [ -z "$messages" ] \
  || { printf '%s\n' "$messages" >&2; echo "FAIL: groff warns about $page" >&2; exit 1; }
messages=$(mandoc -T lint -W all "$page" 2>&1) || status=$?
[ "$status" -eq 0 ] && [ -z "$messages" ] \
  || { printf '%s\n' "$messages" >&2; echo "FAIL: mandoc finds fault with $page" >&2; exit 1; }
echo "$(basename "$page") renders clean"
