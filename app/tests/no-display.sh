#!/bin/sh
# Starts the program where it has no display to show its window on. It must
# say why in one line on standard error, naming the variable or the display it
# tried, write nothing on standard output and end with status 1: not with
# Qt's abort (status 134, a core dump and the advice to reinstall). Where Qt
# would find a display after all, it must start.
#   no-display.sh PROGRAM QT_PLATFORM_PLUGIN_FOLDER
# Exits 77 (skipped) where Xvfb or xauth is missing.
set -eu
program=$1 qt_platforms=$2
command -v Xvfb >/dev/null 2>&1 && command -v xauth >/dev/null 2>&1 || exit 77
. "$(dirname "$0")/../../tools/xvfb.sh"

work=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
      xvfb_stop; rm -rf "$work"' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
failures=0
fail() { echo "FAIL: $case_name: $*" >&2; failures=$((failures + 1)); }

# Each case starts from no display at all and sets what it names. The
# sanitizers' settings, if any, stay.
no_display() {
  unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE XAUTHORITY
  XDG_RUNTIME_DIR=$work/runtime
  export XDG_RUNTIME_DIR
}
mkdir -m 700 "$work/runtime"
no_display

# refuses CASE WORD [VARIABLE=VALUE...] [-- ARG...]: run with those variables
# and arguments, the program ends with status 1 and one line on standard error
# that holds WORD.
refuses() {
  case_name=$1 word=$2
  shift 2
  # env's command line: the list goes round once, the program taking the
  # place of "--", or the end.
  placed=
  for arg; do
    shift
    if [ "$arg" = -- ]; then set -- "$@" "$program"; placed=1; else set -- "$@" "$arg"; fi
  done
  [ -n "$placed" ] || set -- "$@" "$program"
  status=0
  env "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 1 ]; then fail "exit status $status"; fi
  if [ -s "$work/out" ]; then fail "wrote on standard output: $(cat "$work/out")"; fi
  if [ "$(grep -c '' "$work/err")" -ne 1 ] || [ "$(wc -l <"$work/err")" -ne 1 ]; then
    fail "not one line on standard error:"
    cat "$work/err" >&2
  elif ! grep -qF -- "$word" "$work/err"; then
    fail "the line does not name $word: $(cat "$work/err")"
  else
    echo "$case_name: $(cat "$work/err")"
  fi
}

# starts CASE [VARIABLE=VALUE...]: still running a second later.
starts() {
  case_name=$1
  shift
  env "$@" "$program" >"$work/out" 2>"$work/err" &
  pid=$!
  sleep 1
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$case_name: started"
  else
    status=0
    wait "$pid" || status=$?
    fail "ended with status $status: $(cat "$work/err")"
  fi
  pid=
}

refuses "no display variable, as over SSH or from cron" DISPLAY
# Far above the numbers Xvfb -displayfd hands out, so no parallel test takes it.
free=500
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
refuses "no X server at DISPLAY" ":$free" DISPLAY=":$free"
refuses "no X server at -display, with DISPLAY unset" ":$free" -- -display ":$free"
refuses "Wayland session with no compositor" wayland-none \
  XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-none
refuses "QT_QPA_PLATFORM=wayland with no compositor, though X is named" wayland-0 \
  QT_QPA_PLATFORM=wayland DISPLAY=":$free"
starts "offscreen, which needs no display" QT_QPA_PLATFORM=offscreen

# A server with access control: its cookie is in a file the program is not
# given. The cookie's value is of no matter, the program has none at all.
: >"$work/cookies"
xauth -q -f "$work/cookies" add :0 . 0123456789abcdef0123456789abcdef
xvfb_start 640x480 -auth "$work/cookies"
refusing=$DISPLAY
no_display
refuses "X server that refuses the connection" "$refusing" DISPLAY="$refusing" XAUTHORITY=/dev/null
xvfb_stop

# A bare server, with no client before the program: the program's own look
# at the display must not leave the server resetting when Qt connects.
xvfb_start 640x480
open=$DISPLAY
no_display
starts "X server that accepts" DISPLAY="$open"
starts "Wayland session with no compositor, falling back to X" \
  DISPLAY="$open" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-none

# A compositor's socket that accepts, but no Qt plugin to speak Wayland to it:
# the X server's socket stands in for the compositor's. Qt's own plugin
# folder is always looked in, so where Qt's Wayland plugin is installed the
# case cannot be made; plugins on QT_PLUGIN_PATH are looked in as well.
compositor=/tmp/.X11-unix/X${open#:}
mkdir "$work/plugins"
if ls "$qt_platforms"/libqwayland* >/dev/null 2>&1; then
  echo "Wayland session without Qt's Wayland plugin: not made, the plugin is installed in $qt_platforms"
else
  no_display
  refuses "Wayland session without Qt's Wayland plugin" qt6-wayland \
    WAYLAND_DISPLAY="$compositor" QT_PLUGIN_PATH="$work/plugins"
  refuses "QT_QPA_PLATFORM=wayland, no Qt Wayland plugin, though X is named" qt6-wayland \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$compositor" DISPLAY="$open"
  starts "Wayland session without Qt's Wayland plugin, falling back to X" \
    DISPLAY="$open" WAYLAND_DISPLAY="$compositor" XDG_SESSION_TYPE=wayland
fi

[ "$failures" -eq 0 ]
