#!/bin/sh
# The Debian packages of the tree for the release this machine runs, built by
# dpkg-buildpackage from debian/ in a copy of the tree in WORK: solve3 and its
# debug symbols, solve3-dbgsym, with the .buildinfo and .changes, land in OUT.
#   build-deb.sh WORK OUT [JOBS]
#
# One upstream version is built for each Debian release, on that release and
# against its libraries (Qt's private ABI among them), so each release has a
# package of its own: 1.0.0-1~deb12u1 for Debian 12, 1.0.0-1~deb13u1 for 13.
# The tilde sorts both below a plain 1.0.0-1 and 12's below 13's, so that an
# upgrade of the system from 12 to 13 takes the package on to 13's build; the
# u1 counts rebuilds of one version for one release. Ubuntu's counterpart is
# ~ubuntu24.04.1; anywhere else (Debian's testing has no version number) the
# package is the committed changelog's own version. The release's entry is
# added to the copy's changelog only: the committed one names no release.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$1
out=$2
jobs=${3:-$(nproc 2>/dev/null || echo 2)}

fail() { echo "build-deb.sh: $*" >&2; exit 1; }

# What the build needs, named by the Build-Depends it lacks; installing is
# not the build's business.
if ! unmet=$(cd "$repo" && dpkg-checkbuilddeps 2>&1); then
  printf '%s\n' "$unmet" >&2
  fail "install them as root with: apt-get build-dep $repo/ (or: sh tools/deps.sh build)"
fi

rm -rf "$work"
mkdir -p "$work" "$out"
work=$(cd "$work" && pwd)
version=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Version)
src=$work/solve3-${version%-*}
mkdir "$src"

# The files of the tree that git knows of (committed or not, new ones too),
# without the build folders; a tree that is no clone is copied whole.
if [ "$(git -C "$repo" rev-parse --show-toplevel 2>/dev/null)" = "$repo" ]; then
  (cd "$repo" && git ls-files -z --cached --others --exclude-standard \
     | tar --null --files-from=- --ignore-failed-read -cf -) | tar -xf - -C "$src"
else
  tar -C "$repo" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$src"
fi

# The release's entry is dated by the builder's SOURCE_DATE_EPOCH, the last
# commit's time or, in a tree that is no clone, the entry it follows: one
# commit always gives the same changelog, and dpkg-buildpackage takes the
# time of the package's members from it.
revision=
# shellcheck disable=SC1091
. /etc/os-release
case "${ID:-}:${VERSION_ID:-}" in
  debian:*[!0-9]* | debian:) ;;
  debian:*) revision="~deb${VERSION_ID}u1" name="Debian $VERSION_ID" ;;
  ubuntu:*[!0-9.]* | ubuntu:) ;;
  ubuntu:*) revision="~ubuntu${VERSION_ID}.1" name="Ubuntu $VERSION_ID" ;;
esac
if [ -n "$revision" ]; then
  time=${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct 2>/dev/null || true)}
  [ -n "$time" ] || time=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Timestamp)
  maintainer=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Maintainer)
  {
    printf 'solve3 (%s%s) %s; urgency=medium\n\n' "$version" "$revision" "$VERSION_CODENAME"
    printf '  * Build of %s for %s (%s).\n\n' "$version" "$name" "$VERSION_CODENAME"
    printf ' -- %s  %s\n\n' "$maintainer" "$(LC_ALL=C date -u -R -d "@$time")"
    cat "$repo/debian/changelog"
  } >"$src/debian/changelog"
  built=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
  [ "$built" = "$version$revision" ] || fail "the release's changelog entry reads as $built, not $version$revision"
fi

(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
   dpkg-buildpackage -b -us -uc) || fail "dpkg-buildpackage failed in $src"

rm -f "$out"/solve3_* "$out"/solve3-dbgsym_*
mv "$work"/solve3_*.deb "$work"/solve3_*.buildinfo "$work"/solve3_*.changes "$out/"
mv "$work"/solve3-dbgsym_*.deb "$out/" 2>/dev/null || fail "dpkg-buildpackage made no solve3-dbgsym package"
echo "build-deb.sh: $(cd "$out" && echo solve3_*.deb solve3-dbgsym_*.deb) in $out"
