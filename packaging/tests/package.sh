#!/bin/sh
# Builds the Debian package, unpacks it into a throwaway folder, checks that it
# holds what a system install puts in place, and starts the unpacked program.
#   package.sh BUILD_DIR APP_ID
set -eu
build=$1
id=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
deb=$(ls "$work"/out/*.deb)
root="$work/root"
dpkg-deb -x "$deb" "$root"

for path in usr/bin/solve3 \
            "usr/share/applications/$id.desktop" \
            "usr/share/metainfo/$id.metainfo.xml" \
            "usr/share/icons/hicolor/32x32/apps/$id.png"; do
  [ -f "$root/$path" ] || fail "the package lacks /$path"
done
[ -x "$root/usr/bin/solve3" ] || fail "/usr/bin/solve3 is not executable"
file "$root/usr/share/icons/hicolor/32x32/apps/$id.png" | grep -q 'PNG image data, 32 x 32' \
  || fail "the theme icon is not a 32x32 PNG"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' \
  || fail "the package's dependencies do not name Qt 6 Widgets: $(dpkg-deb -f "$deb" Depends)"

# Started from the unpacked tree, it must come up and stay up until ended.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/solve3" >"$work/run.log" 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$work/run.log" >&2; fail "the unpacked program ended on its own"; }

# And under a real X server its window shows, 442x446 at 192,114.
if command -v Xvfb >/dev/null 2>&1; then
  kill "$pid"; wait "$pid" || true; pid=
  display=:$((200 + $$ % 100))
  Xvfb "$display" -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
  sleep 1
  DISPLAY=$display QT_QPA_PLATFORM=xcb "$root/usr/bin/solve3" >"$work/run.log" 2>&1 &
  pid=$!
  for _ in $(seq 50); do
    DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '442x446+192+114' && break
    sleep 0.1
  done
  DISPLAY=$display xwininfo -root -tree | grep -q '442x446+192+114' \
    || { cat "$work/run.log" >&2; fail "no 442x446 window at 192,114"; }
fi
echo "package $(basename "$deb") holds the program and starts it"
