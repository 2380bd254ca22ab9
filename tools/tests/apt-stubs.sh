# shellcheck shell=sh
# Sourced by the tests of tools/deps.sh. deps.sh is only ever judged by what
# it asks of apt, so each test puts stand-ins for apt's tools in "$work/bin"
# and reads what they recorded in "$APT_STUB" (the same folder). Gone when
# the test ends, however it ends.
#   . "$(dirname "$0")/apt-stubs.sh"
#   stub_dpkg_query    dpkg-query that finds a package installed once
#                      "$APT_STUB/installed.NAME" exists
# shellcheck disable=SC2034 # the sourcing test runs it
deps=$(cd "$(dirname "$0")/.." && pwd)/deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
mkdir "$work/bin"
export APT_STUB="$work"

stub_dpkg_query() {
  cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for p; do :; done
[ -e "$APT_STUB/installed.$p" ] || exit 1
printf 'install ok installed'
STUB
  chmod +x "$work/bin/dpkg-query"
}
