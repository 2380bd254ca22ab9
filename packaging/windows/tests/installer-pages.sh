#!/bin/sh
# The installer as a user meets it, in a Wine prefix of its own: started with
# no options by a user whose language is LANGUAGE (a glibc locale name, such
# as ru_RU.UTF-8, or C.UTF-8), it shows its pages in that language, welcoming
# with WELCOME; nothing on them names the installer's maker; its finish page
# offers RUN_BOX, checked, which starts the program, titled «Solve3», that
# «Выход» then ends with 0.
#   installer-pages.sh INSTALLER.exe DRIVER.exe LANGUAGE WELCOME RUN_BOX
# Wine takes the user's language from the locale only where glibc has it, so
# a locale other than C's is generated for the test, into a folder of its own.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
installer=$1 driver=$2 language=$3 welcome=$4 run_box=$5
work=$(mktemp -d)
. "$here/../../../tools/wine.sh"
trap 'wine_stop; rm -rf "$work"' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM

case $language in
  C|C.*|POSIX) ;;
  *)
    name=${language%%.*} charset=${language#*.}
    [ "$charset" != "$language" ] || charset=UTF-8
    localedef -i "$name" -f "$charset" "$work/$language" >/dev/null 2>&1 || [ -d "$work/$language" ] \
      || { echo "FAIL: glibc has no locale $language to make" >&2; exit 1; }
    LOCPATH=$work
    export LOCPATH ;;
esac
LANG=$language LC_ALL=
export LANG LC_ALL
wine_start

status=0
wine "$driver" "$(winepath -w "$installer")" Solve3 >"$work/output" 2>&1 || status=$?
tr -d '\r' <"$work/output" >"$work/pages"
cat "$work/pages"
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
check "the driver went through every page and ended the program it started" '[ "$status" -eq 0 ]'
check "the first page welcomes with «$welcome»" 'grep -m1 "^page: " "$work/pages" | grep -qF -- "$welcome"'
check "the finish page offers «$run_box», checked" 'grep -qxF -- "box: $run_box checked" "$work/pages"'
check "no page names the installer's maker" '! grep -qi "nullsoft" "$work/pages"'
[ "$failures" -eq 0 ]
