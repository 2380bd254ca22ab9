#!/bin/sh
# orca.sh, and once more when its session fails. Since the page's latest
# changes, the explore session's first mouse-review point sometimes finds
# Chromium's hit test on the landmark around the heading, not the heading
# (Orca: «Not presenting object which contains only EOCs»), in one run of
# two or three on an idle machine; the cause is not known yet. A session
# that fails twice is a fault.
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/orca.sh" "$@"
status=$?
case $status in 0|77) exit "$status" ;; esac
echo "orca-again.sh: the session failed ($status); once more" >&2
exec sh "$here/orca.sh" "$@"
