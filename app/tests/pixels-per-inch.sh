#!/bin/sh
# Runs a Windows program in a Wine prefix of its own whose screen is set to
# PPI pixels per inch, as the Display settings would set it. Wine reads the
# setting when it starts, so the run cannot share the tests' prefix. Wine's
# own MS Sans Serif holds bitmaps of a few sizes only, and draws 11 and 14
# pixels alike; without it the form takes its stand-in face, as on Linux.
# Debian's Wine 10, unlike its Wine 8, also loads the fonts of its data
# folder, where no prefix can take them out: the program runs with that
# folder empty, in a mount namespace of its own (tools/wine.sh has copied
# every font of it into the prefix).
#   pixels-per-inch.sh PPI PROGRAM.exe [ARG...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
ppi=${1%@*}
desktop=
case $1 in *@*) desktop=${1#*@} ;; esac
shift
. "$here/../../tools/wine.sh"
trap wine_stop EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
wine_start
rm -f "$WINEPREFIX/drive_c/windows/Fonts/ms_sans_serif.ttf" "$WINEPREFIX"/drive_c/windows/Fonts/sserif*.fon
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f >/dev/null
[ -z "$desktop" ] || wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f >/dev/null
wineserver -w

# without_folder FOLDER CMD...: CMD, and all it starts, sees FOLDER empty.
# Not as root, a user namespace gives the right to make the mount, and a
# second one inside it maps the caller's own user back, under which Wine
# finds its server and the prefix as outside.
without_folder() {
  folder=$1
  shift
  empty=$wine_dir/empty
  mkdir -p "$empty"
  if [ "$(id -u)" -eq 0 ]; then
    unshare --mount --propagation private \
      sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' "$empty" "$folder" "$@"
  else
    unshare --user --map-root-user --mount --propagation private \
      sh -c 'mount --bind "$0" "$1" && uid=$2 gid=$3 && shift 3 && exec unshare --user --map-user="$uid" --map-group="$gid" "$@"' \
      "$empty" "$folder" "$(id -u)" "$(id -g)" "$@"
  fi
}

fonts=/usr/share/wine/fonts
if [ -d "$fonts" ]; then
  without_folder "$fonts" sh "$here/../../tools/wine-run.sh" "$@"
else
  sh "$here/../../tools/wine-run.sh" "$@"
fi
