#!/bin/sh
# The installer, in a Wine prefix of its own: a silent install puts the
# program in Program Files with a Start-menu shortcut and an entry in the
# list of installed programs; the installed program runs, titled from its
# Windows path, and ends with 0; the uninstaller takes away all of it.
#   installer.sh INSTALLER.exe LAUNCHER.exe
set -eu
here=$(cd "$(dirname "$0")" && pwd)
installer=$1
launcher=$2
. "$here/../../../tools/wine.sh"
before=$(mktemp)
after=$(mktemp)
trap 'wine_stop; rm -f "$before" "$after"' EXIT
trap 'exit 1' INT TERM
wine_start
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
# What the prefix holds, files and registry keys, less what Wine itself
# rewrites as it runs.
snapshot() {
  wineserver -w
  (cd "$WINEPREFIX" && find drive_c ! -path 'drive_c/windows/*' ! -path 'drive_c/users/*/Temp/*' \
     ! -path 'drive_c/users/*/AppData/Local/Temp/*'
   grep -h '^\[' system.reg user.reg | sed 's/\] [0-9]*$/]/') | sort
}
snapshot >"$before"

wine "$installer" /S
wineserver -w
root="$WINEPREFIX/drive_c/Program Files/Solve3"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Solve3'
check "installed into Program Files" '[ -f "$root/solve3.exe" ] && [ -f "$root/platforms/qwindows.dll" ]'
check "the licences installed with it" '[ -s "$root/LICENSE.txt" ] && [ -s "$root/licenses/qt/LGPL-3.0-only.txt" ]'
check "a Start-menu shortcut named Solve3" \
  'find "$WINEPREFIX/drive_c" -path "*Start Menu/Programs/Solve3/Solve3.lnk" | grep -q .'
check "listed among installed programs as Solve3 1.0.0" \
  'wine reg query "$uninstall" /v DisplayName | grep -q "Solve3" &&
   wine reg query "$uninstall" /v DisplayVersion | grep -q "1\.0\.0"'
check "the list knows how to uninstall it" \
  'wine reg query "$uninstall" /v UninstallString | grep -qi "Uninstall.exe"'
check "the installed program runs and ends with 0 on «Выход»" \
  'wine "$launcher" "C:\\Program Files\\Solve3\\solve3.exe" normal solve3 442x446'

wine "$root/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself; the prefix's processes end
# when it is done.
wineserver -w
snapshot >"$after"
check "the uninstaller leaves nothing behind" 'diff "$before" "$after"'
[ "$failures" -eq 0 ]
