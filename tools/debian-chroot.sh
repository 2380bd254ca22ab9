# shellcheck shell=sh
# Sourced by the scripts that test in a Debian chroot of another release:
#   . tools/debian-chroot.sh
#   use_chroot SUITE   the chroot of SUITE (trixie, bookworm...) in the cache
#                      outside the clone, made with debootstrap the first time,
#                      brought up to date with apt-get upgrade when its last
#                      upgrade is older than a day; sets `chroot`. It holds the
#                      chroot's lock for as long as the sourcing script and
#                      what it starts run: a second run waits for the first
#                      rather than installing or building in the same tree.
#   make_chroot DIR SUITE INCLUDE
#                      a new minbase chroot of SUITE in DIR/root with the
#                      packages INCLUDE (comma-separated), from the machine's
#                      mirrors, its apt sources those of SUITE.
#   in_chroot CMD...   runs CMD as root in the chroot, with a clean
#                      environment, in mount and PID namespaces of its own:
#                      whatever way it ends, the kernel ends every process it
#                      left and takes down every mount it made. The folders
#                      that `chroot_binds` names (space-separated) are bound
#                      in at the same paths; the machine's local CA
#                      certificates are copied in, for a machine that reaches
#                      the npm registry through a proxy of its own.
#   chroot_stop        ends what in_chroot runs, if it still runs: for the
#                      sourcing script's trap on INT and TERM, which a shell
#                      would otherwise only run once the chroot's work is done
#                      trap 'trap "" INT TERM; chroot_stop; exit 1' INT TERM
# Needs root, debootstrap and Debian's archive keyring (tools/deps.sh chroot).

chroot_step() { echo "debian-chroot: $*" >&2; }

# The machine's own Debian mirror, and its security mirror, from its apt
# sources: a chroot of another release comes from the same place.
debian_mirror() {
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && awk '
        /^URIs:/ { uri = $2 }
        /^Suites:/ { security = ($0 ~ /-security/) }
        /^$/ { if (uri != "") print uri, security; uri = "" }
        END { if (uri != "") print uri, security }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && awk '$1 == "deb" {
        i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        print $i, ($(i + 1) ~ /-security/) }' "$f"
    done
  } | awk -v want="$1" '$2 == want && $1 ~ /debian/ { print $1; exit }'
}

# chroot_sources SUITE: the apt sources of a chroot of SUITE: its release,
# its updates and its security updates, from the machine's mirrors.
chroot_sources() {
  mirror=$(debian_mirror 0)
  security=$(debian_mirror 1)
  echo "Types: deb
URIs: ${mirror:-http://deb.debian.org/debian}
Suites: $1 $1-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: ${security:-http://deb.debian.org/debian-security}
Suites: $1-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
}

make_chroot() {
  mirror=$(debian_mirror 0)
  mirror=${mirror:-http://deb.debian.org/debian}
  # An interrupted debootstrap cannot go on: it starts again.
  rm -rf "$1/root.part"
  chroot_step "making a Debian $2 chroot in $1/root from $mirror (see $1/debootstrap.log)"
  if ! debootstrap --variant=minbase --include="$3" \
       --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
       "$2" "$1/root.part" "$mirror" >"$1/debootstrap.log" 2>&1; then
    tail -n 20 "$1/debootstrap.log" >&2
    chroot_step "debootstrap failed; its log is $1/debootstrap.log"
    return 1
  fi
  chroot_sources "$2" >"$1/root.part/etc/apt/sources.list.d/debian.sources"
  rm -f "$1/root.part/etc/apt/sources.list"
  # Package scripts start no service in the chroot (invoke-rc.d asks this
  # first); a service started there would outlive the run.
  printf '#!/bin/sh\nexit 101\n' >"$1/root.part/usr/sbin/policy-rc.d"
  chmod 755 "$1/root.part/usr/sbin/policy-rc.d"
  rm -rf "$1/root"
  mv "$1/root.part" "$1/root"
}

use_chroot() {
  chroot_suite=$1
  # What debootstrap starts from: make, to run the README's commands; the
  # rest is the project's own tools/deps.sh to install, as on a newcomer's
  # machine.
  chroot_include=make
  # Named by what the tree is made from, so that a change of any of it makes
  # a new one beside the old instead of reusing it.
  key=$( (echo "$chroot_suite minbase $chroot_include"; chroot_sources "$chroot_suite"
          dpkg-query -W -f='${Version}' debootstrap) | sha256sum | cut -c1-12)
  chroot_dir=${XDG_CACHE_HOME:-$HOME/.cache}/solve3/chroot-$chroot_suite-$key
  chroot=$chroot_dir/root
  mkdir -p "$chroot_dir"
  exec 7>"$chroot_dir/lock"
  if ! flock -n 7; then
    chroot_step "waiting for another run in the $chroot_suite chroot to end"
    flock 7
  fi
  if [ ! -f "$chroot_dir/made" ]; then
    make_chroot "$chroot_dir" "$chroot_suite" "$chroot_include" || return 1
    touch "$chroot_dir/made"
  fi
  if [ -z "$(find "$chroot_dir/upgraded" -newermt '-1 day' 2>/dev/null)" ]; then
    chroot_step "bringing the $chroot_suite chroot up to date"
    in_chroot sh -c 'apt-get -q update && DEBIAN_FRONTEND=noninteractive apt-get -q -y upgrade && apt-get clean' \
      >"$chroot_dir/upgrade.log" 2>&1 \
      || { tail -n 20 "$chroot_dir/upgrade.log" >&2; chroot_step "the upgrade failed; its log is $chroot_dir/upgrade.log"; return 1; }
    touch "$chroot_dir/upgraded"
  fi
}

# The mounts are made by the namespace's first process, so they are private
# to it. The chroot's root is bound onto itself, so that inside it / is a
# mount point, which unshare and the like need. /dev is the machine's, with a
# pseudo-terminal instance and a /dev/shm of the chroot's own; /tmp is a fresh
# tmpfs each run.
in_chroot() {
  cp /etc/resolv.conf "$chroot/etc/resolv.conf"
  # debootstrap writes no /etc/hosts, which a machine's installer does:
  # without it localhost names nothing, and a browser's driver, which
  # listens there, is not found.
  [ -f "$chroot/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$chroot/etc/hosts"
  # ca-certificates adds them to the chroot's store when it is installed,
  # or when update-ca-certificates runs there.
  if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$chroot/usr/local/share/ca-certificates"
    cp -R /usr/local/share/ca-certificates/. "$chroot/usr/local/share/ca-certificates/"
  fi
  # In the background, so that a signal to this shell reaches its trap at
  # once; unshare's end takes the namespaces' first process with it.
  unshare --mount --pid --fork --kill-child --propagation private sh -euc '
    root=$1
    binds=$2
    shift 2
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
    mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    for dir in $binds; do
      mkdir -p "$root$dir"
      mount --bind "$dir" "$root$dir"
    done
    exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root LANG=C.UTF-8 TERM=dumb ${JOBS:+JOBS=$JOBS} ${CI:+CI=$CI} "$@"
  ' in_chroot "$chroot" "${chroot_binds:-}" "$@" &
  in_chroot_pid=$!
  wait "$in_chroot_pid"
}

# unshare waits out INT and TERM for its child to act on: a kill ends it,
# and with it the namespaces' first process.
chroot_stop() {
  if [ -n "${in_chroot_pid:-}" ]; then
    kill -KILL "$in_chroot_pid" 2>/dev/null || true
    wait "$in_chroot_pid" 2>/dev/null || true
  fi
  in_chroot_pid=
}
