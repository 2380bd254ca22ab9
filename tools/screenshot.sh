#!/bin/sh
# Makes docs/screenshot.png: the real window under a private X server at
# 96 dpi, after the README's example has been typed in and solved; with
# --windows, docs/screenshot-windows.png of the Windows build under Wine.
#   tools/screenshot.sh [BUILD_DIR]                (default: build; `make build` first)
#   tools/screenshot.sh --windows [BUILD_DIR]      (default: build-windows; `make windows` first)
#   tools/screenshot.sh --web [BUILD_DIR]          (default: build-web; `make web` first):
#                                                  docs/screenshot-web.png, the page in Chromium
# Installs what it needs (Xvfb, xdotool, ImageMagick's import) when missing.
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = --web ]; then
  site=${2:-build-web}/site
  [ -f "$site/index.html" ] || { echo "no $site: make web first" >&2; exit 1; }
  sh tools/deps.sh web
  /usr/bin/python3 web/screenshot.py "$site" docs/screenshot-web.png
  echo "wrote docs/screenshot-web.png"
  exit 0
fi
if [ "${1:-}" = --windows ]; then
  shift
  program=${1:-build-windows}/app/Solve3.exe
  picture=docs/screenshot-windows.png
else
  program=${1:-build}/app/solve3
  picture=docs/screenshot.png
fi
[ -f "$program" ] || { echo "no $program: build it first" >&2; exit 1; }
sh tools/deps.sh docs

. tools/xvfb.sh
. tools/wine.sh
form_pid=
trap 'form_stop; wine_stop; xvfb_stop' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
xvfb_start 800x600
case $program in
  *.exe)
    wine_start
    windows_program() { sh tools/wine-run.sh "$program"; }
    start_form windows_program ;;
  *) start_form "$program" ;;
esac

# The window's top-left corner is at 192,114; each box is clicked near its
# middle, emptied and typed into, row by row as a user would.
left=192 top=114
box() { # x y text
  xdotool mousemove $((left + $1 + 20)) $((top + $2 + 10)) click 1 key ctrl+a BackSpace
  xdotool type -- "$3"
}
box 56 40 2;    box 112 40 1;   box 168 40 -1;  box 256 40 8
box 56 72 -3;   box 112 72 -1;  box 168 72 2;   box 256 72 -11
box 56 104 -2;  box 112 104 1;  box 168 104 2;  box 256 104 -3
xdotool mousemove $((left + 136 + 64)) $((top + 152 + 12)) click 1
# Park the pointer off the window so that no button shows hover.
xdotool mousemove 10 10
sleep 0.5

mkdir -p docs
import -window root -crop 442x446+192+114 +repage "$picture"
echo "wrote $picture"
