#!/bin/sh
# Start-up cost of the program against the bare-window floor, under a private
# Xvfb at 96 ppi.   Usage: bench/startup/startup.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: startup.sh BUILD_DIR [RUNS]}
runs=${2:-21}

# 200,420 lies on both windows' background, clear of every control.
exec sh "$(dirname "$0")/../../tools/with-xvfb.sh" "$build/bench/startup/startup_probe" "$runs" 200 420 \
  "$build/app/solve3" "$build/bench/startup/startup_floor"
