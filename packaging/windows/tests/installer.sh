#!/bin/sh
# The installer, in a Wine prefix of its own: a silent install puts the
# program in Program Files with a Start-menu shortcut and an entry in the
# list of installed programs, with the program's icon and its publisher; the
# shortcut starts the program, titled «Solve3» from its file name, which
# «Выход» ends with 0; the installer and the uninstaller show the program's
# icon; the uninstaller takes away all of it.
#   installer.sh INSTALLER.exe LAUNCHER.exe
set -eu
here=$(cd "$(dirname "$0")" && pwd)
installer=$1
launcher=$2
. "$here/../../../tools/wine.sh"
before=$(mktemp)
after=$(mktemp)
trap 'wine_stop; rm -f "$before" "$after"' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
wine_start
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
# What the prefix holds, files and registry keys, less what Wine itself
# rewrites as it runs: Wine 10 enters a monitor of its virtual desktop in the
# machine's devices (the display's device, the monitor class's entry and its
# interface) once a program shows a window, as Windows does on plugging one in.
snapshot() {
  wineserver -w
  (cd "$WINEPREFIX" && find drive_c ! -path 'drive_c/windows/*' ! -path 'drive_c/users/*/Temp/*' \
     ! -path 'drive_c/users/*/AppData/Local/Temp/*'
   grep -h '^\[' system.reg user.reg | sed 's/\] [0-9]*$/]/' |
     grep -v -e '^\[System\\\\ControlSet001\\\\Enum\\\\DISPLAY\\\\' \
       -e '^\[System\\\\ControlSet001\\\\Control\\\\Class\\\\{4D36E96E-E325-11CE-BFC1-08002BE10318}\\\\' \
       -e '^\[System\\\\ControlSet001\\\\Control\\\\DeviceClasses\\\\{E6F07B5F-EE97-4A90-B076-33F57BF4EAA7}\\\\') | sort
}
snapshot >"$before"

wine "$installer" /S
wineserver -w
root="$WINEPREFIX/drive_c/Program Files/Solve3"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Solve3'
check "installed into Program Files" '[ -f "$root/Solve3.exe" ] && [ -f "$root/platforms/qwindows.dll" ]'
check "the licences installed with it" '[ -s "$root/LICENSE.txt" ] && [ -s "$root/licenses/qt/LGPL-3.0-only.txt" ]'
shortcut=$(find "$WINEPREFIX/drive_c" -path "*Start Menu/Programs/Solve3/Solve3.lnk" | head -n 1)
check "a Start-menu shortcut named Solve3" '[ -n "$shortcut" ]'
# What the list of installed programs shows: wine reg prints "NAME REG_SZ VALUE".
listed() { wine reg query "$uninstall" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }
check "listed among installed programs as Solve3 1.0.0" \
  '[ "$(listed DisplayName)" = Solve3 ] && [ "$(listed DisplayVersion)" = 1.0.0 ]'
check "listed with its publisher" '[ "$(listed Publisher)" = "The Solve3 developers" ]'
check "listed with the program's icon" '[ "$(listed DisplayIcon)" = "C:\\Program Files\\Solve3\\Solve3.exe" ]'
check "the list knows how to uninstall it" '[ "$(listed UninstallString)" = "\"C:\\Program Files\\Solve3\\Uninstall.exe\"" ]'
check "the installer and the uninstaller show the program's icon" \
  '/usr/bin/python3 "$here/icons.py" "$root/Solve3.exe" "$installer" "$root/Uninstall.exe"'
check "the Start-menu shortcut starts the program, which «Выход» ends with 0" \
  '[ -n "$shortcut" ] && wine "$launcher" "$(winepath -w "$shortcut")" normal Solve3 442x446'

wine "$root/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself; the prefix's processes end
# when it is done.
wineserver -w
snapshot >"$after"
check "the uninstaller leaves nothing behind" 'diff "$before" "$after"'
[ "$failures" -eq 0 ]
