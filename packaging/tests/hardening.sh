#!/bin/sh
# The packaged program carries the protections every Debian binary gets:
# position independence, the stack protector, fortified C functions,
# read-only relocations bound at start-up, and the stack-clash probes.
# Control-flow marking is not asked for: the linker marks a program only when
# every object in it is marked, and Debian 12's C start-up files are not, so
# no binary of the release has it (/usr/bin/ls neither); the program's own
# code is compiled for it all the same.
#   hardening.sh PACKAGE_DIR
set -eu
set -- "$1"/*.deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$1" "$work"
hardening-check --nocfprotection "$work/usr/bin/solve3"
