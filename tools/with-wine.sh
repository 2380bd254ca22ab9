#!/bin/sh
# Runs a command with a private Wine prefix under a private X server, so that
# the Windows build's programs can run.   tools/with-wine.sh COMMAND [ARG...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
. "$here/wine.sh"
trap 'wine_stop; xvfb_stop' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
xvfb_start 1280x1024
wine_start
# Wine's server ends a few seconds after its last program; a program starting
# just then fails at once. Kept for the whole run, it is there for every test.
# Its first program starts Wine's services, which live as long as the server
# and keep whatever output they were given: here none, not a test's.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
"$@"
