# shellcheck shell=sh disable=SC2154 # the variables below come from the sourcing script
# Sourced by the scripts that build Qt from Debian's own qt6-base source into
# the cache outside the clone. The sourcing script sets first `here` (the
# tools folder), `name` (how it speaks in messages) and `options` (Qt's
# configure options); the Qt declared in tools/qt-version sets `version`
# (Debian's) and `upstream` (Qt's); use_qt_cache sets the rest.

step() { echo "$name: $*" >&2; }

# shellcheck source=tools/qt-version
. "$here/qt-version"
version=$qt_debian_version
upstream=${version%%+*}
upstream=${upstream#*:}

# use_qt_cache TARGET KEY [--prefix]: this Qt's folder in the cache, named by
# target and KEY (a hash of what the build depends on), sets `cache`, `root`,
# `prefix` and `log`. Where only the prefix is asked for, or the build is
# done, it prints the prefix and ends the script. Otherwise it holds the
# folder's lock for as long as the script and what it starts run: a second
# build of the same Qt waits for the first, then finds it done, instead of
# building into the same folder at once.
use_qt_cache() {
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/solve3
  root=$cache/qt-$upstream-$1-$2
  prefix=$root/install
  log=$root/build.log
  if [ "${3:-}" = --prefix ] || [ -f "$root/installed" ]; then echo "$prefix"; exit 0; fi
  mkdir -p "$root"
  exec 9>"$root/lock"
  if ! flock -n 9; then
    step "waiting for another build of this Qt to end"
    flock 9
  fi
  if [ -f "$root/installed" ]; then echo "$prefix"; exit 0; fi
}

run_logged() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    step "failed; the whole log is $log"
    exit 1
  fi
}

# fetch_qt_source DEST [PATCHES]: the declared qt6-base source, with the
# Debian patches applied and then ours from the folder PATCHES (each a -p1
# patch whose header says why, in the order of their names), unpacked into
# DEST unless it is there already.
# It comes through a private apt configuration, with lists and cache of its
# own, whose only entries are the deb-src ones of the release that carries
# the declared version, from the machine's Debian mirrors: the same source on
# any host, and the machine's apt set-up stays as it is. Debian's archive
# keeps only a release's newest version: once it has moved on, the fetch
# fails and tools/qt-version is to move with it.
fetch_qt_source() {
  [ -d "$1" ] && return 0
  apt_dir=$cache/apt
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # The Windows and the wasm build share this apt folder, whose lists apt
  # locks without waiting: a second fetch waits for the first instead of
  # failing. The lock goes with the subshell that runs the fetch.
  (
    exec 8>"$apt_dir/fetch.lock"
    flock 8
    # shellcheck source=tools/debian-chroot.sh
    . "$here/debian-chroot.sh"
    mirror=$(debian_mirror 0)
    security=$(debian_mirror 1)
    rm -f "$apt_dir"/sources.list.d/*
    cat >"$apt_dir/sources.list.d/qt.sources" <<SOURCES
Types: deb-src
URIs: ${mirror:-http://deb.debian.org/debian}
Suites: $qt_debian_suite $qt_debian_suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: ${security:-http://deb.debian.org/debian-security}
Suites: $qt_debian_suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    src_dest=$1 src_patches=${2:-}
    set -- -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" \
           -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    [ "$(id -u)" -eq 0 ] && set -- "$@" -o APT::Sandbox::User=root
    step "fetching Debian $qt_debian_suite's qt6-base $version source"
    run_logged apt-get "$@" update
    fetch=$src_dest.fetch
    rm -rf "$fetch"; mkdir -p "$fetch"
    if ! (cd "$fetch" && apt-get "$@" source --download-only "qt6-base=$version" >>"$log" 2>&1); then
      tail -n 5 "$log" >&2
      step "Debian $qt_debian_suite has no qt6-base $version (any more?): tools/qt-version declares it"
      exit 1
    fi
    dsc=$fetch/qt6-base_${version#*:}.dsc
    # dpkg-source checks the tarballs against the .dsc, the .dsc against this.
    if [ "$(sha256sum <"$dsc" | cut -d ' ' -f 1)" != "$qt_dsc_sha256" ]; then
      step "$(basename "$dsc") is not the one tools/qt-version declares (SHA-256 $qt_dsc_sha256)"
      exit 1
    fi
    rm -rf "$src_dest.part"
    run_logged dpkg-source -x "$dsc" "$src_dest.part"
    if [ -n "$src_patches" ]; then
      for p in "$src_patches"/*.patch; do
        [ -f "$p" ] || continue
        step "applying $(basename "$p")"
        run_logged patch -d "$src_dest.part" -p1 --forward --batch -i "$p"
      done
    fi
    mv "$src_dest.part" "$src_dest"
    rm -rf "$fetch"
  )
}

# build_qt TOOLCHAIN BUILT_FOR: configures the source in $root/src with the
# toolchain file and $options (host tools from the system's Qt), builds and
# installs it into $prefix with Qt's licences and a BUILD-INFO.txt that says
# which Qt it is (BUILT_FOR: its first line), marks it installed and prints
# the prefix. An interrupted build goes on where it stopped.
build_qt() {
  # moc's and rcc's output is for the headers of their own Qt version only.
  host=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools 2>/dev/null || true)
  host=${host%%+*}
  if [ "${host#*:}" != "$upstream" ]; then
    step "Qt $upstream is built with host tools of the same version; this machine's qt6-base-dev-tools is ${host:-missing}"
    exit 1
  fi
  # With date_as_source=yes, every time the build would write (the linker's
  # in the DLLs' headers and export tables, rcc's in the resources, the gzip
  # header of the MIME database that configuring compresses) is the time of
  # the Qt's source, its latest Debian changelog entry, whoever builds it and
  # whenever. Otherwise the resources keep the times of the source's files.
  # Either way a builder's own SOURCE_DATE_EPOCH, which dates the program,
  # reaches no Qt: the same declared Qt gives the same bytes.
  if [ "${date_as_source:-}" = yes ]; then
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$root/src/debian/changelog" -S Timestamp)
    export SOURCE_DATE_EPOCH
  else
    unset SOURCE_DATE_EPOCH
  fi
  if [ ! -f "$root/build/build.ninja" ]; then
    step "configuring (see $log)"
    # shellcheck disable=SC2086 # the options are one word each
    run_logged cmake -S "$root/src" -B "$root/build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$1" -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      $options
  fi

  step "building (see $log)"
  run_logged cmake --build "$root/build" --parallel "${JOBS:-$(nproc)}"
  run_logged cmake --install "$root/build"
  # What the packages say of the Qt they ship: its licence, and which Qt it is.
  mkdir -p "$prefix/LICENSES"
  cp "$root/src/LICENSES/LGPL-3.0-only.txt" "$root/src/LICENSES/GPL-3.0-only.txt" "$prefix/LICENSES/"
  {
    echo "$2"
    echo "from Debian's source package qt6-base, version $version, with the Debian patches applied,"
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
      echo "dated as that source, $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S') UTC (SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH),"
    fi
    echo "configured with:"
    echo "$options" | sed 's/^ */  /'
    for p in "${patches:-/nonexistent}"/*.patch; do
      [ -f "$p" ] && echo "and patched with $(basename "$p"), from the sources of the program that ships it"
    done
  } >"$prefix/BUILD-INFO.txt"
  touch "$root/installed"
  step "done"
  echo "$prefix"
}
