#!/bin/sh
# Runs a build step of the browser or the Windows program in the Debian
# release that carries the Qt tools/qt-version declares: that Qt is
# cross-built with host tools (moc, rcc) of its own version and, for the
# browser, with the emscripten its patches and link flags are for, both that
# release's. On that release the step runs here, once the packages of GROUPS
# are in (tools/deps.sh --check says which are missing); on any other, in a
# chroot of that release (tools/debian-chroot.sh, kept in the cache beside the
# Qt builds), with this clone and the cache bound in at the same paths and the
# packages of GROUPS installed there, so that what it builds lands in this
# clone, the same bytes as on that release itself. Inside it the step sees
# SOLVE3_QT_RELEASE, the release's name.
#   in-qt-release.sh "GROUPS" CMD...
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
groups=$1
shift
# shellcheck source=tools/qt-version
. "$repo/tools/qt-version"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

if [ "$codename" = "$qt_debian_suite" ]; then
  # shellcheck disable=SC2086 # the groups are one word each
  sh "$repo/tools/deps.sh" --check $groups
  exec "$@"
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "in-qt-release.sh: the declared Qt ($qt_debian_version) builds in a Debian $qt_debian_suite chroot on Debian ${codename:-of another release}, which needs root (debootstrap, mount, chroot)" >&2
  exit 1
fi
sh "$repo/tools/deps.sh" --check chroot
# shellcheck source=tools/debian-chroot.sh
. "$repo/tools/debian-chroot.sh"
trap 'trap "" INT TERM; chroot_stop; exit 1' INT TERM
use_chroot "$qt_debian_suite"
cache_home=${XDG_CACHE_HOME:-$HOME/.cache}
# shellcheck disable=SC2034 # in_chroot reads it
chroot_binds="$repo $cache_home/solve3"
# A step that runs on from here, `make web` in a fresh clone of the
# Makefile's, say, runs in that folder.
here=$(pwd)
case $here in "$repo" | "$repo"/*) ;; *) here=$repo ;; esac
chroot_step "in Debian $qt_debian_suite: $*"
in_chroot /usr/bin/env XDG_CACHE_HOME="$cache_home" SOLVE3_QT_RELEASE="$qt_debian_suite" \
  sh -euc '
    cd "$1"
    groups=$2
    shift 2
    # shellcheck disable=SC2086
    sh tools/deps.sh $groups
    # The CA certificates in_chroot copied in join the store npm reads.
    if command -v update-ca-certificates >/dev/null 2>&1; then update-ca-certificates >/dev/null; fi
    cd "$0"
    exec "$@"
  ' "$here" "$repo" "$groups" "$@"
