#!/bin/sh
# The packaged program carries the protections every Debian binary gets:
# position independence, the stack protector, fortified C functions,
# read-only relocations bound at start-up, and the stack-clash probes.
# Control-flow marking is not asked for: the linker marks a program only when
# every object in it is marked, and the C start-up files of Debian 12 and 13
# are not, so no binary of either release has it (/usr/bin/ls neither); the
# program's own code is compiled for it all the same. Branch protection is
# AArch64's (pointer authentication and branch targets): Debian 13's
# hardening-check asks for it on every architecture, but it is asked for
# only on arm64.
#   hardening.sh PACKAGE_DIR
set -eu
set -- "$1"/solve3_*.deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$1" "$work"
set -- --nocfprotection
if [ "$(dpkg --print-architecture)" != arm64 ] && hardening-check --help 2>&1 | grep -q -e --nobranchprotection; then
  set -- "$@" --nobranchprotection
fi
hardening-check "$@" "$work/usr/bin/solve3"
