#!/bin/sh
# Debian's package checker on the built package: any error or warning fails;
# informational tags are shown and let through. Tags the package has reason to
# carry are overridden, with the reason, in the override file it ships.
#   lintian.sh PACKAGE_DIR
set -eu
set -- "$1"/*.deb
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$1"
echo "lintian: no errors or warnings in $(basename "$1")"
