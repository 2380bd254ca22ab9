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
exec wine "$@"
