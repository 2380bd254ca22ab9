#!/bin/sh
# Start-up cost of the program against the bare-window floor, under a private
# Xvfb at 96 ppi.   Usage: bench/startup/startup.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: startup.sh BUILD_DIR [RUNS]}
runs=${2:-21}

runtime=$(mktemp -d)
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1024x768x24 -dpi 96 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$runtime"' EXIT INT TERM
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

# 200,420 lies on both windows' background, clear of every control.
DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime "$build/bench/startup/startup_probe" "$runs" 200 420 \
  "$build/app/solve3" "$build/bench/startup/startup_floor"
