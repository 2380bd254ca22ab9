#!/bin/sh
# The portable zip: unpacked anywhere, its folder holds exactly the DLLs the
# program loads, and the program runs from there with nothing else on the
# path, shows its window and ends with 0 on «Выход».
#   zip.sh PACKAGE.zip LAUNCHER.exe
# Runs under tools/with-wine.sh.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
package=$1
launcher=$2
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
unzip -q "$package" -d "$unpacked"
folder=$unpacked/$(basename "$package" .zip)
[ -f "$folder/Solve3.exe" ] || { echo "FAIL: the zip unpacks into no folder with Solve3.exe" >&2; exit 1; }
for file in LICENSE.txt licenses/THIRD-PARTY.txt licenses/qt/LGPL-3.0-only.txt licenses/qt/GPL-3.0-only.txt \
            licenses/qt/BUILD-INFO.txt; do
  [ -s "$folder/$file" ] || { echo "FAIL: the zip holds no $file" >&2; exit 1; }
done
/usr/bin/python3 "$here/deployed.py" "$folder" /usr/lib/x86_64-linux-gnu/wine/x86_64-windows
# Plain wine, not tools/wine-run.sh: the build's Qt must not be on the path.
wine "$launcher" "$(winepath -w "$folder/Solve3.exe")" normal Solve3 442x446
