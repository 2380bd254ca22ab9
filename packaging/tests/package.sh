#!/bin/sh
# Unpacks the built Debian package into a throwaway folder, checks that it
# holds what a system install puts in place, and starts the unpacked program.
#   package.sh PACKAGE_DIR APP_ID
set -eu
deb=$(ls "$1"/solve3_*.deb)
id=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
      rm -rf "$work"' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM

fail() { echo "FAIL: $*" >&2; exit 1; }

root="$work/root"
dpkg-deb -x "$deb" "$root"

for path in usr/bin/solve3 \
            "usr/share/applications/$id.desktop" \
            "usr/share/metainfo/$id.metainfo.xml" \
            "usr/share/icons/hicolor/32x32/apps/$id.png" \
            usr/share/man/man1/solve3.1.gz \
            usr/share/doc/solve3/copyright \
            usr/share/doc/solve3/changelog.Debian.gz; do
  [ -f "$root/$path" ] || fail "the package lacks /$path"
done
[ -x "$root/usr/bin/solve3" ] || fail "/usr/bin/solve3 is not executable"
file "$root/usr/share/icons/hicolor/32x32/apps/$id.png" | grep -q 'PNG image data, 32 x 32' \
  || fail "the theme icon is not a 32x32 PNG"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' \
  || fail "the package's dependencies do not name Qt 6 Widgets: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -Eq 'qt6-base(-private)?-abi \(= [0-9.]+\)' \
  || fail "the package's dependencies do not pin Qt's private ABI: $(dpkg-deb -f "$deb" Depends)"

# Started from the unpacked tree on the offscreen platform, it comes up and
# stays up until it is ended.
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$root/usr/bin/solve3" >"$work/run.log" 2>&1 &
pid=$!
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$work/run.log" >&2; fail "the unpacked program ended on its own"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

# On a real X server its window shows, and «Выход» ends it with code 0.
status=0
sh "$here/../../app/tests/exit-code.sh" "$root/usr/bin/solve3" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "the unpacked program's window did not behave"
echo "package $(basename "$deb") holds the program and starts it"
