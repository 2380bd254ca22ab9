#!/bin/sh
# The AppStream description passes the validator of the release it is built
# on, Debian 12's appstream 0.16 and Debian 13's 1.0 alike: any error or
# warning fails, but one. The program has no web page, so 1.0's
# url-homepage-missing is the one finding let through (0.16 does not look for
# a home page); infos and pedantic hints are shown and let through.
#   metainfo.sh METAINFO
set -eu
status=0
report=$(appstreamcli validate --no-net "$1" 2>&1) || status=$?
printf '%s\n' "$report"
accepted='^W: [^ ]+: url-homepage-missing$'
others=$(printf '%s\n' "$report" | grep -E '^[EW]: ' | grep -v -E "$accepted" || true)
[ -z "$others" ] || { echo "FAIL: the validator finds fault with $(basename "$1")" >&2; exit 1; }
# A failure with no finding to account for it is a failure of its own (an
# unreadable file, say).
[ "$status" -eq 0 ] || printf '%s\n' "$report" | grep -q -E "$accepted" \
  || { echo "FAIL: appstreamcli exited with $status" >&2; exit 1; }
echo "$(basename "$1") is valid, a home page aside"
