#!/bin/sh
# Installs the Debian packages that a make goal needs and that are missing;
# with --check, only says which are missing and how to install them, and
# fails if any are. `make run` and `make test` install; the other goals check.
# The group build is the Build-Depends of debian/control, which
# `apt-get build-dep` installs; the others are lists of packages.
# Usage: tools/deps.sh [--check] GROUP...   (groups: build app test screen-reader bench fuzz package reproducible windows wine web browsers docs chroot)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
check=
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
groups=$*

# The sanitizer and fuzzer run-times of the release's own clang, whose
# version is the release's: 14 on Debian 12, 19 on Debian 13; elsewhere the
# one that the release's clang package depends on.
clang_runtime() {
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  case "$codename" in
    bookworm) version=14 ;;
    trixie) version=19 ;;
    *) version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1) ;;
  esac
  [ -n "$version" ] || { echo "tools/deps.sh: cannot tell which clang this release has" >&2; exit 1; }
  echo "libclang-rt-$version-dev"
}

# The desktops' own Qt styles, that the edit box tests draw in: GNOME's
# Adwaita on both releases, KDE Plasma's Breeze on Debian 13 (Debian 12's
# kde-style-breeze is Plasma 5's, for Qt 5 programs only).
qt_styles() {
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  case "$codename" in
    bookworm) echo "adwaita-qt6" ;;
    *) echo "adwaita-qt6 kde-style-breeze" ;;
  esac
}

# npm, that installs the site's minifier and the browser tests' axe-core from
# the npm registry: Debian's where there is none. A machine's nodejs from
# elsewhere (NodeSource's, say) ships its own npm and conflicts with
# Debian's, which would take that nodejs away.
npm_package() {
  command -v npm >/dev/null 2>&1 || echo npm
}

# On a release other than the one of the Qt that tools/qt-version declares,
# the browser and Windows programs build in a chroot of that release
# (tools/in-qt-release.sh), which needs what the chroot group installs.
qt_release_chroot() {
  # shellcheck source=tools/qt-version
  . "$repo/tools/qt-version"
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ "$codename" = "$qt_debian_suite" ] || echo "$chroot_packages"
}
chroot_packages="debootstrap debian-archive-keyring util-linux git"

packages=""
build_deps=
for group in "$@"; do
  case "$group" in
    build)   build_deps=1 ;;
    # The faces the window's fonts are mapped to, that the tests draw in.
    app)     packages="$packages fonts-liberation fonts-urw-base35 fonts-freefont-ttf" ;;
    test)    packages="$packages googletest libgtest-dev libgmock-dev desktop-file-utils appstream dpkg-dev file xvfb x11-utils xauth locales xdotool lintian devscripts groff-base mandoc git $(qt_styles)" ;;
    screen-reader) packages="$packages orca speech-dispatcher speech-dispatcher-audio-plugins speech-dispatcher-espeak-ng espeak-ng python3-speechd python3-pyatspi gir1.2-atspi-2.0 gir1.2-gtk-3.0 gir1.2-wnck-3.0 at-spi2-core dbus-daemon dbus-bin openbox xdotool x11-utils xvfb locales util-linux" ;;
    bench)   packages="$packages libbenchmark-dev xvfb x11-utils libx11-dev python3" ;;
    # llvm: the symbolizer that names the functions and lines of a fault's stack.
    fuzz)    packages="$packages clang $(clang_runtime) llvm" ;;
    package) build_deps=1; packages="$packages file git" ;;
    reproducible) packages="$packages git diffoscope-minimal" ;;
    # git: the packages of both are dated by the commit's time, as a build
    # elsewhere dates them (their zip entries, the linker's time stamps).
    # GoogleTest twice: the Linux build that gives the icon tool configures
    # its tests too, and the Windows build builds it from Debian's source.
    windows) packages="$packages googletest libgtest-dev libgmock-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix qt6-base-dev-tools ninja-build dpkg-dev nsis zip patch git $(qt_release_chroot)" ;;
    wine)    packages="$packages wine wine64 fonts-wine xvfb x11-utils python3 python3-pefile unzip locales" ;;
    # Qt for wasm from Debian's source with Debian's emscripten, the solver's
    # tests under Debian's node, the browser tests in Debian's Chromium, the
    # Linux program's start picture to compare with and its clicks recorded
    # (record-linux-pointer.py), the site's fonts (cut to the
    # glyphs shown), its brotli and gzip files and its zip; npm's registry
    # over HTTPS (ca-certificates).
    web)     packages="$packages xdotool xclip patch brotli python3-fonttools emscripten binaryen nodejs $(npm_package) ca-certificates node-acorn qt6-base-dev-tools ninja-build dpkg-dev googletest chromium chromium-driver python3 python3-selenium python3-pil xvfb x11-utils imagemagick fonts-liberation fonts-urw-base35 fonts-freefont-ttf zip unzip git $(qt_release_chroot)" ;;
    docs)    packages="$packages xvfb x11-utils xdotool imagemagick" ;;
    # The engines the browser tests run the site in beside Chromium: Firefox
    # over WebDriver BiDi (a websocket client; xdotool makes its window the
    # active one) and WebKitGTK's MiniBrowser through WebKitWebDriver.
    browsers) packages="$packages firefox-esr python3-websocket xdotool webkit2gtk-driver xvfb locales" ;;
    # A Debian chroot of another release, made and entered by tools/debian-chroot.sh.
    chroot)  packages="$packages $chroot_packages" ;;
    *) echo "tools/deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing_packages() {
  for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
      *" installed") ;;
      *) printf ' %s' "$p" ;;
    esac
  done
}
# dpkg-checkbuilddeps (dpkg-dev's, which the Build-Depends bring with
# build-essential) says whether the Build-Depends and build-essential are in.
build_deps_missing() {
  [ -n "$build_deps" ] || return 1
  command -v dpkg-checkbuilddeps >/dev/null 2>&1 || return 0
  ! (cd "$repo" && dpkg-checkbuilddeps >/dev/null 2>&1)
}
missing=$(missing_packages)
build_deps_missing || build_deps=
[ -z "$missing" ] && [ -z "$build_deps" ] && exit 0

if [ -n "$check" ]; then
  [ -z "$build_deps" ] || echo "Missing: the Build-Depends of debian/control (apt-get build-dep $repo/)" >&2
  [ -z "$missing" ] || echo "Missing packages:$missing" >&2
  echo "Install them with: sh tools/deps.sh $groups   (as root, or through sudo)" >&2
  exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "Install them as root with:" >&2
  echo "  apt-get update" >&2
  [ -z "$build_deps" ] || echo "  apt-get build-dep -y --no-install-recommends $repo/" >&2
  [ -z "$missing" ] || echo "  apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi
# Two goals run side by side may both install: the second waits for the
# first to end rather than failing. apt's own locks would not make it wait:
# DPkg::Lock::Timeout covers dpkg's lock, but not the lists lock that
# apt-get update takes, which a second update finds held and gives up on at
# once. So one lock of the project's own is held around both steps, in
# /var/lock (or /tmp where there is none; SOLVE3_APT_LOCK names another),
# open to every user, since a user's run holds it across sudo. apt-get gets
# it closed, so that no service a package starts holds it on.
lock_file=${SOLVE3_APT_LOCK:-}
if [ -z "$lock_file" ]; then
  lock_file=/tmp/solve3-apt.lock
  [ -d /var/lock ] && [ -w /var/lock ] && lock_file=/var/lock/solve3-apt.lock
fi
[ -e "$lock_file" ] || (umask 0 && : >>"$lock_file")
exec 9<"$lock_file"
if ! flock -n 9; then
  echo "Waiting for another tools/deps.sh to end its installing ($lock_file)"
  flock 9
fi
# What that run installed is no longer missing.
missing=$(missing_packages)
build_deps_missing || build_deps=
[ -z "$missing" ] && [ -z "$build_deps" ] && exit 0
# Another user of apt (an unattended upgrade, say) may hold dpkg's lock.
wait_for_dpkg="-o DPkg::Lock::Timeout=600"
$run apt-get $wait_for_dpkg update 9<&-
if [ -n "$build_deps" ]; then
  echo "Installing the Build-Depends of debian/control"
  DEBIAN_FRONTEND=noninteractive $run apt-get $wait_for_dpkg build-dep -y --no-install-recommends "$repo/" 9<&-
  # They may have brought some of the others.
  missing=$(missing_packages)
fi
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
DEBIAN_FRONTEND=noninteractive $run apt-get $wait_for_dpkg install -y --no-install-recommends $missing 9<&-
