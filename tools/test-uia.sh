#!/bin/sh
# The Windows program read from outside its process through UI Automation,
# as a Windows screen reader reads it: Debian 13's Wine has a UI Automation
# client (Debian 12's has not), so the Windows build's zip and its
# uia_client run under Wine in the Debian 13 chroot (tools/debian-chroot.sh),
# with a private X server and Wine prefix (tools/with-wine.sh). Needs root.
#   test-uia.sh WINDOWS_BUILD_DIR
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "test-uia.sh: needs root (mount, chroot)" >&2; exit 1; }
set -- "$build"/packages/solve3-*-win64.zip
zip=$1
client=$build/app/tests/uia_client.exe
if [ ! -f "$zip" ] || [ ! -f "$client" ]; then
  echo "test-uia.sh: no Windows zip or uia_client.exe in $build" >&2
  exit 1
fi

# shellcheck source=tools/debian-chroot.sh
. "$repo/tools/debian-chroot.sh"
# What the run puts in the chroot lives there for the run only, pass or fail.
work=
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'trap "" INT TERM; chroot_stop; exit 1' INT TERM
use_chroot trixie

# shellcheck disable=SC2154 # use_chroot sets chroot
work=$chroot/build/uia
rm -rf "$work"
mkdir -p "$work/tools"
cp "$repo/tools/deps.sh" "$repo/tools/xvfb.sh" "$repo/tools/wine.sh" "$repo/tools/with-wine.sh" "$work/tools/"
cp "$client" "$zip" "$work/"

echo "== trixie: UI Automation reads $(basename "$zip") under Wine"
in_chroot sh -euc '
  cd /build/uia
  sh tools/deps.sh wine
  wine --version 2>/dev/null
  unzip -q solve3-*-win64.zip
  set -- solve3-*-win64/Solve3.exe
  sh tools/with-wine.sh wine uia_client.exe "$1"
'
