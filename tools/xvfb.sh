# Sourced by the scripts that need a private X server:   . tools/xvfb.sh
#   xvfb_start [WxH [XVFB_ARG...]]
#                      starts Xvfb at 96 ppi on a display it picks itself
#                      (so parallel runs never meet) and exports DISPLAY
#   xvfb_stop          ends it
#   wait_for_form      waits up to 10 s for the program's 442x446 window at 192,114
#   start_form PROGRAM starts the program in the background as $form_pid, waits
#                      for its window and lets it settle; fails without one

xvfb_start() {
  xvfb_dir=$(mktemp -d)
  xvfb_size=${1:-1024x768}
  [ $# -gt 0 ] && shift
  # Black root (-br): a window's first frame is told apart from what was there.
  Xvfb -displayfd 3 -screen 0 "${xvfb_size}x24" -dpi 96 -br -nolisten tcp "$@" \
    3>"$xvfb_dir/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$xvfb_dir/display" ] && break; sleep 0.1; done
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
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${xvfb_dir:-}" ] && rm -rf "$xvfb_dir"
  xvfb_pid= xvfb_dir=
}

wait_for_form() {
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '442x446+192+114' && return 0
    sleep 0.1
  done
  return 1
}

start_form() {
  "$1" &
  form_pid=$!
  wait_for_form || { echo "FAIL: no 442x446 window at 192,114" >&2; return 1; }
  sleep 0.3
}
