#!/bin/sh
# The browser and Windows programs built and tested as a newcomer on a
# Debian release would: a fresh minbase chroot of SUITE with git and make
# alone, a clone of HEAD, the packages of the goals' groups installed by
# tools/deps.sh, then `make web`, `make windows`, `make test-web` and
# `make test-windows`, each Qt built afresh inside. On a release other than
# the declared Qt's, `make web` and `make windows` make the chroot of that
# release inside this one, as they would on the newcomer's machine. The
# chroot is made anew each run, in the cache outside the clone, and removed
# once the run passes; a failed run leaves it to look into. It ends with
# the SHA-256 of the site's zip and the Windows zip and installer: the clone
# and the cache have the same paths in each release's run, so the bytes of
# two runs of one commit are to be the same. Needs root.
#   test-fresh.sh SUITE [JOBS]
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
suite=$1
JOBS=${2:-${JOBS:-$(nproc 2>/dev/null || echo 2)}}
export JOBS
[ "$(id -u)" -eq 0 ] || { echo "test-fresh.sh: needs root (debootstrap, mount, chroot)" >&2; exit 1; }

commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "Uncommitted changes are not part of the run: it tests $commit" >&2
fi

# shellcheck source=tools/debian-chroot.sh
. "$repo/tools/debian-chroot.sh"
trap 'trap "" INT TERM; chroot_stop; exit 1' INT TERM
dir=${XDG_CACHE_HOME:-$HOME/.cache}/solve3/fresh-$suite
mkdir -p "$dir"
exec 7>"$dir/lock"
if ! flock -n 7; then
  chroot_step "waiting for another fresh run on $suite to end"
  flock 7
fi
rm -rf "$dir/root"
started=$(date +%s)
make_chroot "$dir" "$suite" git,make
# shellcheck disable=SC2034 # in_chroot reads it
chroot=$dir/root
git clone --quiet --no-hardlinks "$repo" "$chroot/build/solve3"
git -C "$chroot/build/solve3" checkout --quiet --detach "$commit"

# Each step's time, from the run's start, in the log.
echo "== $suite, fresh: make web, make windows, make test-web and make test-windows of $commit, JOBS=$JOBS"
in_chroot sh -euc '
  start=$(date +%s)
  at() { echo "== $(( $(date +%s) - start )) s: $*"; }
  cd /build/solve3
  at "sh tools/deps.sh build app web windows wine screen-reader browsers"
  sh tools/deps.sh build app web windows wine screen-reader browsers
  for goal in web windows test-web test-windows; do
    at "make $goal JOBS=$JOBS"
    make $goal JOBS=$JOBS
  done
  at "done"
  # The same on each release where the paths are the same, as here.
  sha256sum build-web/packages/*.zip build-windows/packages/*.zip build-windows/packages/*.exe
'
echo "Debian $suite, fresh: make web, make windows, make test-web and make test-windows pass in $(( $(date +%s) - started )) s"
rm -rf "$dir/root"
