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
import -window root -crop 442x446+192+114 +repage "$picture"
