#!/bin/sh
# Starts the program under a private X server, clicks «Выход» as a user
# would, and checks that the program ends by itself with exit code 0.
#   exit-code.sh PROGRAM
# Exits 77 (skipped) where Xvfb or xdotool is missing.
set -eu
program=$1
command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || exit 77
. "$(dirname "$0")/../../tools/xvfb.sh"

pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; xvfb_stop' EXIT
xvfb_start 800x600

"$program" &
pid=$!
wait_for_form || { echo "FAIL: no 442x446 window at 192,114" >&2; exit 1; }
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
