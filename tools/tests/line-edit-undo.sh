#!/bin/sh
# Qt's line control as Qt has it and with
# tools/qt-patches/wasm/line-edit-undo-holds-runs.patch, each built against
# the machine's Qt of the same version and driven by the same seeded series
# of edits, undos and redos (line-edit-undo.cpp): the patch must leave every
# text, cursor, selection and undo state as it was. Qt's source comes from
# the cache that `make web` fills.
#   line-edit-undo.sh [SEEDS]     (5000 unless told; 60 steps each)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tools=$(dirname "$here")
seeds=${1:-5000}
# shellcheck source=tools/qt-version
. "$tools/qt-version"
upstream=${qt_debian_version%%+*}
machine=$(dpkg-query -W -f='${Version}' qt6-base-private-dev 2>/dev/null || true)
if [ "${machine%%+*}" != "$upstream" ]; then
  echo "line-edit-undo: needs qt6-base-private-dev $upstream (the machine has ${machine:-none})" >&2
  exit 77
fi
tarball=
for found in "${XDG_CACHE_HOME:-$HOME/.cache}"/solve3/qt-"$upstream"-*/qt6-base_*.orig.tar.xz; do
  if [ -f "$found" ]; then tarball=$found; break; fi
done
if [ -z "$tarball" ]; then
  echo "line-edit-undo: no Qt $upstream source in the cache: make web fetches it" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xJf "$tarball" -C "$work" --strip-components=3 --wildcards '*/src/widgets/widgets/qwidgetlinecontrol*'
include=/usr/include/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6
flags="-std=c++17 -O1 -DQT_NO_DEBUG -fPIC -I. -I/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/mkspecs/linux-g++ -I$include"
for module in QtCore QtGui QtWidgets; do
  flags="$flags -I$include/$module -I$include/$module/$upstream -I$include/$module/$upstream/$module"
done
for version in qt patched; do
  mkdir "$work/$version"
  cp "$work"/widgets/qwidgetlinecontrol* "$work/$version/"
  if [ $version = patched ]; then
    (cd "$work/$version" && patch -s -p4 <"$tools/qt-patches/wasm/line-edit-undo-holds-runs.patch")
  fi
  # shellcheck disable=SC2086 # the flags are words
  (cd "$work/$version" &&
   /usr/lib/qt6/libexec/moc qwidgetlinecontrol_p.h -o moc_qwidgetlinecontrol_p.cpp &&
   g++ $flags qwidgetlinecontrol.cpp "$here/line-edit-undo.cpp" -o steps -lQt6Widgets -lQt6Gui -lQt6Core &&
   QT_QPA_PLATFORM=offscreen ./steps "$seeds" >steps.txt 2>/dev/null)
done
if ! cmp "$work/qt/steps.txt" "$work/patched/steps.txt"; then
  diff "$work/qt/steps.txt" "$work/patched/steps.txt" | head -n 20 >&2
  exit 1
fi
echo "line-edit-undo: $(grep -c . "$work/qt/steps.txt") steps of $seeds series alike"
