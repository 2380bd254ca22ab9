#!/bin/sh
# Runs a Windows program in a Wine prefix of its own whose screen is set to
# PPI pixels per inch, as the Display settings would set it. Wine reads the
# setting when it starts, so the run cannot share the tests' prefix. Wine's
# own MS Sans Serif holds bitmaps of a few sizes only, and draws 11 and 14
# pixels alike; without it the form takes its stand-in face, as on Linux.
#   pixels-per-inch.sh PPI PROGRAM.exe [ARG...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
ppi=${1%@*}
desktop=
case $1 in *@*) desktop=${1#*@} ;; esac
shift
. "$here/../../tools/wine.sh"
trap wine_stop EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
wine_start
rm -f "$WINEPREFIX/drive_c/windows/Fonts/ms_sans_serif.ttf" "$WINEPREFIX"/drive_c/windows/Fonts/sserif*.fon
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f >/dev/null
[ -z "$desktop" ] || wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f >/dev/null
wineserver -w
sh "$here/../../tools/wine-run.sh" "$@"
