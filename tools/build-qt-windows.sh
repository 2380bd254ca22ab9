#!/bin/sh
# Builds Qt for 64-bit Windows from Debian's own qt6-base source, of the version
# that tools/qt-version declares, with Debian's mingw-w64, once per machine,
# into a cache outside the clone. Prints the install prefix as its last line.
#   build-qt-windows.sh            build what is missing, then print the prefix
#   build-qt-windows.sh --prefix   only print where the prefix is (or will be)
# A build that was interrupted goes on where it stopped.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
name=build-qt-windows
# shellcheck source=tools/qt-source.sh
. "$here/qt-source.sh"
toolchain=$here/qt-windows-toolchain.cmake

# Only what the program and its tests need: Core, Gui, Widgets, Test and the
# windows platform and Vista style plugins. In 6.4, with Direct2D off
# DirectWrite 3 must go too, or the platform plugin fails to link; 6.8's font
# databases do not build without Direct2D (DirectWrite's font file loader is
# left undefined, and GDI's names DirectWrite's types all the same), so there
# both stay. The source package lacks the Wintab headers that tablet events
# need.
case $upstream in
  6.4.*) direct2d="-DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF " ;;
  *) direct2d= ;;
esac
options="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_jpeg=OFF
  ${direct2d}-DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF"

# Named by Qt version, target and options, so a change of any of them builds
# afresh beside the old one instead of reusing it.
# Patches to Qt's source, in tools/qt-patches/windows, count in the key too.
# Each Qt X.Y has patches of its own, in tools/qt-patches/windows-X.Y; those of
# 6.4 are in tools/qt-patches/windows.
patches=$here/qt-patches/windows
[ "${upstream%.*}" = 6.4 ] || patches=$patches-${upstream%.*}
key=$( (echo "$version"; echo "$options"; cat "$toolchain" "$here/../cmake/mingw-w64-x86_64.cmake"
        for p in "$patches"/*.patch; do [ -f "$p" ] && cat "$p"; done) | sha256sum | cut -c1-12)
use_qt_cache x86_64-w64-mingw32 "$key" "$@"

fetch_qt_source "$root/src" "$patches"

# A DLL's link would otherwise write the moment it ran into its headers and
# export table, and Qt6Core.dll's MIME database the moment it was compressed.
date_as_source=yes

build_qt "$toolchain" "Qt $upstream for 64-bit Windows, built with $(x86_64-w64-mingw32-g++-posix --version | head -n 1)"
