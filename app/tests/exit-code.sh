#!/bin/sh
# Starts the program under a private X server, clicks «Выход» as a user
# would, and checks that the program ends by itself with exit code 0.
#   exit-code.sh PROGRAM
# Exits 77 (skipped) where Xvfb or xdotool is missing.
set -eu
program=$1
command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || exit 77
. "$(dirname "$0")/../../tools/xvfb.sh"

trap 'form_stop; xvfb_stop' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
xvfb_start 800x600
start_form "$program"

# «Выход» is 75x25 at 312,360 in the window.
xdotool mousemove $((192 + 312 + 37)) $((114 + 360 + 12)) click 1
for _ in $(seq 300); do kill -0 $form_pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $form_pid 2>/dev/null; then echo "FAIL: still running after «Выход»" >&2; exit 1; fi
status=0
wait $form_pid || status=$?
form_pid=
[ "$status" -eq 0 ] || { echo "FAIL: exit code $status" >&2; exit 1; }
echo "ended with exit code 0"
