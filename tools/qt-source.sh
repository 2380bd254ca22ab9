# shellcheck shell=sh disable=SC2154 # the variables below come from the sourcing script
# Sourced by the scripts that build Qt from Debian's own qt6-base source into
# the cache outside the clone. The sourcing script sets first `name` (how it
# speaks in messages), `version` (Debian's), `upstream` (Qt's) and `options`
# (Qt's configure options); use_qt_cache sets the rest.

step() { echo "$name: $*" >&2; }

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

# fetch_qt_source VERSION DEST [PATCHES]: Debian's qt6-base source of that
# version, with the Debian patches applied and then ours from the folder
# PATCHES (each a -p1 patch whose header says why, in the order of their
# names), unpacked into DEST unless it is there already.
# It comes through a private apt configuration: the deb-src twins of the
# machine's own package sources, with lists and cache of its own, so the
# machine's apt set-up stays as it is.
fetch_qt_source() {
  [ -d "$2" ] && return 0
  apt_dir=$cache/apt
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # The Windows and the wasm build share this apt folder, whose lists apt
  # locks without waiting: a second fetch waits for the first instead of
  # failing. The lock goes with the subshell that runs the fetch.
  (
    exec 8>"$apt_dir/fetch.lock"
    flock 8
    rm -f "$apt_dir"/sources.list.d/*
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f"
    done >"$apt_dir/sources.list.d/machine.list"
    src_version=$1 src_dest=$2 src_patches=${3:-}
    set -- -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" \
           -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    [ "$(id -u)" -eq 0 ] && set -- "$@" -o APT::Sandbox::User=root
    step "fetching Debian's qt6-base $src_version source"
    run_logged apt-get "$@" update
    fetch=$src_dest.fetch
    rm -rf "$fetch"; mkdir -p "$fetch"
    (cd "$fetch" && run_logged apt-get "$@" source --download-only "qt6-base=$src_version")
    rm -rf "$src_dest.part"
    run_logged dpkg-source -x "$fetch/qt6-base_${src_version#*:}.dsc" "$src_dest.part"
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
