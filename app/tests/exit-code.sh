#!/bin/sh
# Starts the real program under a private X server, clicks «Выход» as a user
# would, and checks that the program ends by itself with exit code 0.
#   exit-code.sh PROGRAM
# Exits 77 (skipped) where Xvfb or xdotool is missing.
set -eu
program=$1
command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || exit 77

# Xvfb picks a free display itself and names it once it is ready.
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 800x600x24 -dpi 96 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
pid=
trap 'kill $xvfb 2>/dev/null; [ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
# No session bus: without one libdbus would start a private daemon for the display.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent

QT_QPA_PLATFORM=xcb "$program" &
pid=$!
shown=
for _ in $(seq 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '442x446+192+114'; then shown=1; break; fi
  sleep 0.1
done
[ -n "$shown" ] || { echo "FAIL: no 442x446 window at 192,114" >&2; exit 1; }
sleep 0.3

# «Выход» is 75x25 at 312,360 in the window.
xdotool mousemove $((192 + 312 + 37)) $((114 + 360 + 12)) click 1
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "FAIL: still running after «Выход»" >&2; exit 1; fi
status=0
wait $pid || status=$?
pid=
[ "$status" -eq 0 ] || { echo "FAIL: exit code $status" >&2; exit 1; }
echo "ended with exit code 0"
