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

# The pixel at X,Y of the picture, as ImageMagick names a colour.
pixel() { convert "$picture" -format "%[pixel:p{$1,$2}]" info:; }
# Mapped, the window is black (the server's root shows through) until the
# program draws it: its first frame has the form's colour in the corner and
# the credit's red at the bottom.
drawn() { [ "$(pixel 2 2)" = 'srgb(157,157,206)' ] && [ "$(pixel 121 425)" = 'srgb(255,0,0)' ]; }
for _ in $(seq 600); do
  import -window root -crop 442x446+192+114 +repage "$picture"
  drawn && exit 0
  sleep 0.1
done
echo "FAIL: the window was not drawn: $(pixel 2 2) at 2,2, $(pixel 121 425) at 121,425" >&2
exit 1
