#!/bin/sh
# Builds Qt for WebAssembly from Debian's own qt6-base source, of the version
# that tools/qt-version declares, with Debian's emscripten, once per machine,
# into a cache outside the clone. Prints the install prefix as its last line; the stand-in
# for the emscripten SDK that Qt's CMake files look for lies beside it, in
# $(dirname prefix)/emsdk.
#   build-qt-wasm.sh            build what is missing, then print the prefix
#   build-qt-wasm.sh --prefix   only print where the prefix is (or will be)
# A build that was interrupted goes on where it stopped.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
name=build-qt-wasm
# shellcheck source=tools/qt-source.sh
. "$here/qt-source.sh"
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

emscripten=$(dpkg-query -W -f='${Version}' emscripten)

# Static, without threads (a page served without cross-origin isolation has
# no shared memory), and only what the program needs: every byte of Qt that
# stays is downloaded on each first visit; for the same reason it is compiled
# to LLVM bitcode (-flto), so that the program's link optimizes Qt and the
# program as one and leaves out more of Qt. OpenGL stays: the wasm platform
# composes its windows through WebGL. Kept for what a user meets: the line
# edit with its context menu (action, menu, contextmenu, clipboard, shortcut),
# tooltips, the error box (dialog, dialogbuttonbox, messagebox, label,
# pushbutton, checkbox), Fusion (the wasm theme's style), the icon's XPM,
# accessibility, touch gestures and input methods. No PNG (the browser packs
# the taskbar's icon), and no HTML or CSS parser: every text the program
# shows is plain, and with QWidgetTextControl gone (a patch lets labels and
# line edits do without it) so is the rest of rich text, QTextDocument and
# its layout, which the error box's label drew its text through. The
# program's tests under wasm are GoogleTest's, so no testlib. Qt's configure
# refuses to do without regularexpression, cborstreamreader, menu,
# draganddrop, buttongroup and itemmodel, and its sources do not build
# without toolbutton (the line edit's), mimetype (the wasm platform's drag
# and drop) and filesystemmodel (the OpenGL widgets' header); the patches in
# tools/qt-patches/wasm mend the rest of what shedding breaks.
shed="itemviews treewidget listwidget tablewidget listview tableview treeview columnview
  datawidgetmapper completer fscompleter undoview commandlinkbutton datetimeedit
  calendarwidget stackedwidget textbrowser textedit syntaxhighlighter splashscreen
  splitter formlayout lcdnumber radiobutton spinbox tabbar tabwidget combobox
  fontcombobox toolbar toolbox groupbox mainwindow dockwidget mdiarea
  resizehandler statusbar menubar progressbar abstractslider slider scrollbar dial
  scrollarea scroller graphicsview graphicseffect rubberband statustip sizegrip
  keysequenceedit colordialog filedialog fontdialog progressdialog inputdialog
  errormessage wizard effects style_windows style_stylesheet
  textodfwriter textmarkdownreader textmarkdownwriter pdf picture desktopservices
  systemtrayicon sessionmanager whatsthis undocommand undostack undogroup
  standarditemmodel movie imageformat_bmp imageformat_ppm
  imageformat_xbm imageformat_jpeg ico image_heuristic_mask image_text
  imageio_text_loading tabletevent
  proxymodel sortfilterproxymodel identityproxymodel transposeproxymodel
  concatenatetablesproxymodel stringlistmodel jalalicalendar hijricalendar
  islamiccivilcalendar mimetype_database settings translation
  filesystemwatcher commandlineparser xmlstream xmlstreamreader xmlstreamwriter
  png texthtmlparser cssparser widgettextcontrol"
options="-DCMAKE_BUILD_TYPE=Release -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_optimize_size=ON -DCMAKE_C_FLAGS=-flto -DCMAKE_CXX_FLAGS=-flto
  -DFEATURE_thread=OFF -DFEATURE_accessibility=ON -DFEATURE_testlib=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
  $(for feature in $shed; do printf ' -DFEATURE_%s=OFF' "$feature"; done)"

# The locales whose CLDR data stays, beside C (tools/qt-trim-locales.py): the
# program takes the browser's decimal separator from the browser's own Intl,
# so Qt meets no others that matter.
locales='English/Latin/United States;Russian/Cyrillic/Russia'

# Named by Qt version, emscripten version, options and toolchain, so a change
# of any of them builds afresh beside the old one instead of reusing it.
# Patches to Qt's source, in tools/qt-patches/wasm, and the cut of its
# locale data count in the key too.
# Each Qt X.Y has patches of its own, in tools/qt-patches/wasm-X.Y; those of
# 6.4 are in tools/qt-patches/wasm.
patches=$here/qt-patches/wasm
[ "${upstream%.*}" = 6.4 ] || patches=$patches-${upstream%.*}
key=$( (echo "$version"; echo "$emscripten"; echo "$options"; cat "$toolchain"
        for p in "$patches"/*.patch; do [ -f "$p" ] && cat "$p"; done
        echo "$locales"; cat "$here/qt-trim-locales.py") | sha256sum | cut -c1-12)
use_qt_cache wasm "$key" "$@"

# Qt's CMake files find emscripten through an SDK folder laid out like the
# upstream one; links to Debian's emscripten stand in for it: its tools
# (Debian's wrappers in /usr/bin), its CMake files, and emranlib.py, by which
# the toolchain file of 3.1.6 (Debian 12) knows the folder; that of 3.1.69
# (Debian 13) knows it by emranlib and runs the others from there.
emsdk=$root/emsdk
mkdir -p "$emsdk/emscripten"
echo "EMSCRIPTEN_ROOT = 'emscripten'" >"$emsdk/.emscripten"
for tool in emcc em++ emar emnm emranlib em-config; do
  [ ! -e "/usr/bin/$tool" ] || ln -sfn "/usr/bin/$tool" "$emsdk/emscripten/$tool"
done
ln -sfn /usr/share/emscripten/cmake "$emsdk/emscripten/cmake"
ln -sfn /usr/share/emscripten/emranlib.py "$emsdk/emscripten/emranlib.py"
export EMSDK="$emsdk"
# emscripten's JavaScript optimizer needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs

fetch_qt_source "$root/src" "$patches"
# Qt 6.8 ships DejaVu alone; Vera, the face 6.4 shipped and our patch embeds
# again, comes from Debian's ttf-bitstream-vera, the same file, unpacked from
# the package rather than installed: installed, it would become the
# machine's sans-serif face.
vera=$root/src/src/3rdparty/wasm/Vera.ttf
if [ "${upstream%.*}" != 6.4 ] && [ ! -f "$vera" ]; then
  step "unpacking Vera from Debian's ttf-bitstream-vera"
  rm -rf "$root/vera"; mkdir -p "$root/vera"
  (cd "$root/vera" && run_logged apt-get download ttf-bitstream-vera)
  dpkg-deb --fsys-tarfile "$root"/vera/ttf-bitstream-vera_*.deb \
    | tar -xO ./usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf >"$vera.part"
  if [ "$(sha256sum <"$vera.part" | cut -d ' ' -f 1)" != c4c45690b345435b2cba52ecabe275f05e49b389b39fe68ad03afbb551288d3d ]; then
    step "ttf-bitstream-vera's Vera.ttf is not the one Qt 6.4 shipped"
    exit 1
  fi
  mv "$vera.part" "$vera"
  rm -rf "$root/vera"
fi
# Over a cut already made it changes nothing, so a build that goes on after
# an interruption runs it again.
step "cutting the locale data to C and $locales"
/usr/bin/python3 "$here/qt-trim-locales.py" "$root/src" "$locales"

# The program links Qt's resources, which keep their files' times. 6.4's are
# the source tarball's, the same in every build; Vera, unpacked above for a
# later Qt, would carry the moment of its unpacking, so there every time is
# the source's.
[ "${upstream%.*}" = 6.4 ] || date_as_source=yes
build_qt "$toolchain" "Qt $upstream for WebAssembly, built with emscripten $emscripten ($(emcc --version | head -n 1))"
