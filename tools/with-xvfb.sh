#!/bin/sh
# Runs a command under a private X server at 96 ppi.   tools/with-xvfb.sh COMMAND [ARG...]
set -eu
. "$(dirname "$0")/xvfb.sh"
trap xvfb_stop EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
xvfb_start 1280x1024
"$@"
