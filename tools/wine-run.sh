#!/bin/sh
# Runs a program of the Windows build under Wine, finding the DLLs of the
# Windows Qt and of the compiler's run-time where the build left them.
#   tools/wine-run.sh PROGRAM.exe [ARG...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
qt=$(sh "$here/build-qt-windows.sh" --prefix)
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
threads=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
# Wine maps the Linux root to Z:.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
WINEPATH="$(windows_path "$qt/bin");$(windows_path "$gcc_runtime");$(windows_path "$threads")"
export WINEPATH
# Wine keeps the Linux side's QT_* variables (the platform a test asks for,
# say) from Windows programs, and hands on WINEQT_* as QT_* instead.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "export WINE$name=\"\$$name\""
done
# Without a console of Wine's own Qt would send its warnings to the debugger.
export WINEQT_FORCE_STDERR_LOGGING=1

# On a loaded two-core machine Wine has, once in many hundred runs, ended a
# program in a tenth of a second with a failure and not a word, before the
# program's own code ran: every program here says something before it can
# fail. Such a run gets one more try, with Wine's own errors on, and says so;
# a program that has spoken is never run again. Both streams go through as
# they come, so that a test ended by its time limit still shows what it said.
said=$(mktemp -d)
trap 'rm -rf "$said"' EXIT
run() {
  { { wine "$@"; echo $? >"$said/status"; } 2>&1 1>&3 3>&- | tee "$said/err" >&2; } 3>&1 | tee "$said/out"
  return "$(cat "$said/status")"
}
status=0
run "$@" || status=$?
if [ "$status" -ne 0 ] && [ ! -s "$said/out" ] && [ ! -s "$said/err" ]; then
  echo "wine-run.sh: Wine ended $1 with $status before it said anything; once more, with Wine's errors shown" >&2
  status=0
  WINEDEBUG=err+all run "$@" || status=$?
fi
exit "$status"
