#!/bin/sh
# Runs a command with a private Wine prefix under a private X server, so that
# the Windows build's programs can run.   tools/with-wine.sh COMMAND [ARG...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
. "$here/wine.sh"
trap 'wine_stop; xvfb_stop' EXIT INT TERM
xvfb_start 1280x1024
wine_start
"$@"
