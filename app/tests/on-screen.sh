#!/bin/sh
# Starts the program on private X screens under openbox, a screen of each
# kind at a time, and checks that its whole window lies on the screen when it
# first shows and again when it comes back from being minimized: with no
# frame to drag, a window that runs off the screen stays so.
#   on-screen.sh PROGRAM
# Each case: the screen's size, its Xft.dpi, then any variables for the
# program. Exits 77 (skipped) where Xvfb, openbox or xdotool is missing.
set -eu
program=$1
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || exit 77
done
. "$(dirname "$0")/../../tools/xvfb.sh"
wm_pid=
wm_stop() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
  wm_pid=
}
trap 'form_stop; wm_stop; xvfb_stop' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM

# A bound, not a pause: on a loaded machine each step can take seconds.
wait_until() {
  what=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    if [ -n "${form_pid:-}" ] && ! kill -0 "$form_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "FAIL: $what" >&2
  return 1
}

window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
the_window() { window=$(xdotool search --onlyvisible --pid "$form_pid" 2>/dev/null | head -n 1) && [ -n "$window" ]; }
unmapped() { ! xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# The window's place and size on the screen, as X has them: "X Y W H".
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
# Viewable, and every pixel of it within the screen.
on_screen() {
  xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' || return 1
  set -- $(geometry)
  [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$width" ] && [ $(($2 + $4)) -le "$height" ]
}

failures=0
failed() {
  failures=$((failures + 1))
  [ -z "${window:-}" ] || echo "   at x y, width height: $(geometry 2>/dev/null) on $width x $height" >&2
}
check_case() {
  size=$1 dpi=$2
  shift 2
  width=${size%x*} height=${size#*x}
  xvfb_start "$size" -dpi "$dpi"
  # What a desktop's settings daemon sets and Qt reads as the screen's
  # pixels per inch.
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  wait_until "openbox started" window_manager
  env "$@" "$program" &
  form_pid=$!
  case_name="$size at $dpi ppi${1:+ with $*}"
  if wait_until "$case_name: the window shows" the_window &&
     wait_until "$case_name: the window lies on the screen" on_screen; then
    echo "ok: $case_name, shown at $(geometry)"
    xdotool windowminimize "$window"
    wait_until "$case_name: minimized" unmapped
    xdotool windowactivate "$window"
    if wait_until "$case_name: back from minimized, the window lies on the screen" on_screen; then
      echo "ok: $case_name, back from minimized at $(geometry)"
    else
      failed
    fi
  else
    failed
  fi
  window=
  form_stop
  wm_stop
  xvfb_stop
}

check_case 1366x768 144
check_case 1280x1024 192
check_case 1920x1080 96 QT_SCALE_FACTOR=2
# As designed: where the layout puts it, at 192,114.
check_case 1024x768 96
[ "$failures" -eq 0 ]
