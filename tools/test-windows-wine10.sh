#!/bin/sh
# The Windows build's tests under Debian 13's Wine 10, in test-debian13's
# chroot (tools/debian-chroot.sh), with the clone and the Windows Qt bound in
# at their own paths so that CTest's paths hold (and a worktree's main clone,
# whose history the package checks read). The packaging step is left out: it
# packs in the release that configured the build, which from inside the
# chroot would be a chroot of its own; the checks run on the packages that
# `make windows` made. Needs root.
#   test-windows-wine10.sh WINDOWS_BUILD_DIR [CTEST_ARG...]
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
[ "$(id -u)" -eq 0 ] || { echo "test-windows-wine10.sh: needs root (mount, chroot)" >&2; exit 1; }
case $build in
  "$repo"/*) ;;
  *) echo "test-windows-wine10.sh: $build is not inside $repo" >&2; exit 1 ;;
esac

# shellcheck source=tools/debian-chroot.sh
. "$repo/tools/debian-chroot.sh"
trap 'trap "" INT TERM; chroot_stop; exit 1' INT TERM
use_chroot trixie
chroot_binds="$repo $(sh "$repo/tools/build-qt-windows.sh" --prefix)"
# A worktree's history lives in its main clone's .git, which the package
# checks read the commit's time from.
git_dir=$(cd "$repo" && cd "$(git rev-parse --git-common-dir)" && pwd)
case $git_dir in
  "$repo"/*) ;;
  *) chroot_binds="$chroot_binds $git_dir" ;;
esac

echo "== trixie: $build's tests under Wine"
in_chroot sh -euc '
  cd "$1"
  build=$2
  shift 2
  sh tools/deps.sh windows wine
  wine --version 2>/dev/null
  sh tools/with-wine.sh ctest --test-dir "$build" --output-on-failure \
    -E "^PackWindows$" -FS windows_packages "$@"
' sh "$repo" "$build" "$@"
