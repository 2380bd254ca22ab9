#!/bin/sh
# linux-start.sh PROGRAM PICTURE: the Linux program's window as it first
# shows, under a private X server at 96 ppi, saved as PICTURE.
set -eu
program=$1 picture=$2
. "$(dirname "$0")/../../tools/xvfb.sh"
form_pid=
trap '[ -n "$form_pid" ] && kill $form_pid 2>/dev/null; xvfb_stop' EXIT INT TERM
xvfb_start 800x600
start_form "$program"
# A window manager would give the new window the focus; Xvfb has none, and
# without the focus the form would not frame a11 as focused.
xdotool search --onlyvisible --pid "$form_pid" "" windowfocus
sleep 0.5
import -window root -crop 442x446+192+114 +repage "$picture"
