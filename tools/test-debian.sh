#!/bin/sh
# The README's commands on another Debian release, as a newcomer there runs
# them: in a chroot of that release (tools/debian-chroot.sh), a clean clone
# of HEAD, `make test` and `make package`, and the package built twice more
# from fresh clones must be the same bytes (make reproducible); then it is
# installed with apt, started from its menu entry under a private X server,
# ended with «Выход» and removed. The package is left in build-SUITE/packages of this
# clone. Needs root, as debootstrap, mount and chroot do.
#   test-debian.sh SUITE [JOBS]
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
suite=$1
JOBS=${2:-${JOBS:-$(nproc 2>/dev/null || echo 2)}}
export JOBS
[ "$(id -u)" -eq 0 ] || { echo "test-debian.sh: needs root (debootstrap, mount, chroot)" >&2; exit 1; }

commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "Uncommitted changes are not part of the run: it tests $commit" >&2
fi

. "$repo/tools/debian-chroot.sh"
# The clone lives in the chroot for the run only, pass or fail.
clone=
trap '[ -z "$clone" ] || rm -rf "$clone"' EXIT
trap 'trap "" INT TERM; chroot_stop; exit 1' INT TERM
use_chroot "$suite"

clone=$chroot/build/solve3
rm -rf "$clone"
mkdir -p "$chroot/build"
git clone --quiet --no-hardlinks "$repo" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"

echo "== $suite: make test, make package and make reproducible of $commit, JOBS=$JOBS"
in_chroot sh -euc '
  cd /build/solve3
  make test JOBS=$JOBS
  make package JOBS=$JOBS
  sh tools/deps.sh reproducible
  make reproducible REPRODUCIBLE_GOALS=package JOBS=$JOBS
  set -- build/packages/solve3_*.deb
  echo "== installing $(basename "$1")"
  DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 install "./$1"
  # As a desktop starts it: the menu entry names the command, found on PATH.
  entry=/usr/share/applications/org.solve3.Solve3.desktop
  exec_line=$(sed -n "s/^Exec=//p" "$entry" | sed "s/ *%[fFuUick]//g")
  program=$(command -v "$exec_line") || { echo "FAIL: $entry runs \"$exec_line\", which is not on PATH" >&2; exit 1; }
  echo "== starting $program from $entry"
  sh app/tests/exit-code.sh "$program"
  DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 remove solve3
  ! command -v solve3 >/dev/null || { echo "FAIL: solve3 is still there after apt-get remove" >&2; exit 1; }
'
mkdir -p "$repo/build-$suite/packages"
rm -f "$repo/build-$suite/packages"/*.deb
cp "$clone"/build/packages/*.deb "$repo/build-$suite/packages/"
echo "Debian $suite: make test, make package and its reproducible check pass; $(basename "$clone"/build/packages/solve3_*.deb) installs, starts from its menu entry and is removed"
