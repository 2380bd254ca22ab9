# Sourced by the scripts that need a private X server:   . tools/xvfb.sh
#   xvfb_start [WxH [XVFB_ARG...]]
#                      starts Xvfb at 96 ppi on a display it picks itself
#                      (so parallel runs never meet) and exports DISPLAY
#   xvfb_stop          ends it and waits until it has
#   wait_for_form      waits up to 60 s for the program's 442x446 window at 192,114
#                      to be mapped (less when start_form's program ends first)
#   start_form PROGRAM starts the program in the background as $form_pid and
#                      waits for its window; fails without one
#   form_stop          ends the program started by start_form, if it still runs
# The two stops always succeed, whatever is left to stop, so that a trap
# running them under set -e goes through all of its clean-up:
#   trap 'form_stop; xvfb_stop' EXIT
#   trap 'trap "" INT TERM; exit 1' INT TERM

xvfb_start() {
  xvfb_dir=$(mktemp -d)
  xvfb_size=${1:-1024x768}
  [ $# -gt 0 ] && shift
  # Black root (-br): a window's first frame is told apart from what was there.
  # No reset (-noreset): left to itself, the server resets whenever its last
  # client leaves, and a client that connects then (the program, just after a
  # look at the window tree) is refused.
  Xvfb -displayfd 3 -screen 0 "${xvfb_size}x24" -dpi 96 -br -noreset -nolisten tcp "$@" \
    3>"$xvfb_dir/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  # A bound, not a pause: two busy cores can take seconds to start it.
  for _ in $(seq 600); do
    [ -s "$xvfb_dir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$xvfb_dir/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  DISPLAY=:$(cat "$xvfb_dir/display")
  XDG_RUNTIME_DIR=$xvfb_dir/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # No session bus: without one libdbus would start a private daemon for the display.
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
  QT_QPA_PLATFORM=xcb
  export DISPLAY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
}

xvfb_stop() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [ -n "${xvfb_dir:-}" ]; then rm -rf "$xvfb_dir"; fi
  xvfb_pid= xvfb_dir=
}

# Qt creates the window at its place before it maps it: until the server has
# mapped it, a click there would go to the root window.
form_viewable() {
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/ 442x446\+192\+114 / { print $1 }'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

# A bound, not a pause: on a loaded machine the first frame can take seconds.
# A program of start_form's that has ended will show no window: no waiting.
wait_for_form() {
  for _ in $(seq 600); do
    form_viewable && return 0
    if [ -n "${form_pid:-}" ] && ! kill -0 "$form_pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

start_form() {
  "$1" &
  form_pid=$!
  wait_for_form || { echo "FAIL: no 442x446 window at 192,114" >&2; return 1; }
}

form_stop() {
  if [ -n "${form_pid:-}" ]; then
    kill "$form_pid" 2>/dev/null || true
    wait "$form_pid" 2>/dev/null || true
  fi
  form_pid=
}
