#!/bin/sh
# Runs a Windows test program in a Wine prefix of its own set to a
# high-contrast colour scheme, white text on black, as Windows' Contrast
# themes set it; Wine reads the colours when it starts, so the run cannot
# share the tests' prefix. The program must say it met the scheme's text
# colour: a scheme that never reached Qt would pass unseen.
#   high-contrast.sh PROGRAM.exe [ARG...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/wine.sh"
out=$(mktemp)
trap 'wine_stop; rm -f "$out"' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
wine_start
for colour in "Window 0 0 0" "WindowText 255 255 255" "ButtonFace 0 0 0" "ButtonText 255 255 255" \
              "Highlight 26 235 255" "HighlightText 0 0 0" "GrayText 63 242 63"; do
  name=${colour%% *}
  wine reg add 'HKCU\Control Panel\Colors' /v "$name" /t REG_SZ /d "${colour#* }" /f >/dev/null
done
wineserver -w
status=0
sh "$here/../../tools/wine-run.sh" "$@" >"$out" 2>&1 || status=$?
cat "$out"
grep -q "system's window text: #ffffff on #000000" "$out" || {
  echo "high-contrast.sh: the program did not get the scheme's white on black" >&2
  exit 1
}
exit "$status"
