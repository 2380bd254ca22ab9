#!/bin/sh
# A window test that fails, or is stopped half-way, leaves nothing running:
# not its X server, not the program. Each case runs under
# tools/no-leftovers.py, which names and fails on whatever outlives it.
#   leaves-nothing.sh
# Exits 77 (skipped) where Xvfb or xdotool is missing.
set -eu
command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || exit 77
here=$(cd "$(dirname "$0")" && pwd)
watch="/usr/bin/python3 $here/../../tools/no-leftovers.py"
work=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
      rm -rf "$work"' EXIT
trap 'trap "" INT TERM; exit 1' INT TERM
failures=0

# judge CASE STATUS: the case's test failed, as it should, and left nothing.
judge() {
  if [ "$2" -eq 0 ]; then
    echo "FAIL: $1: the test passed" >&2; failures=$((failures + 1))
  elif grep -q 'left .* running' "$work/err"; then
    echo "FAIL: $1:" >&2; cat "$work/err" >&2; failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

# A program that never shows a window and stays until it is killed; it says
# when it has started, by then the X server is up.
cat >"$work/windowless" <<EOS
#!/bin/sh
: >"$work/started"
exec sleep 300
EOS
chmod +x "$work/windowless"

status=0
$watch sh "$here/exit-code.sh" /bin/false 2>"$work/err" || status=$?
judge "the program ends before its window shows" "$status"

status=0
$watch sh "$here/../../tools/with-xvfb.sh" false 2>"$work/err" || status=$?
judge "a command under with-xvfb.sh fails" "$status"

$watch sh "$here/exit-code.sh" "$work/windowless" 2>"$work/err" &
pid=$!
for _ in $(seq 300); do [ -e "$work/started" ] && break; sleep 0.1; done
[ -e "$work/started" ] || { echo "FAIL: the windowless program did not start" >&2; exit 1; }
# As CTest stops a test that runs out of time.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
judge "the test is stopped while it waits for the window" "$status"

[ "$failures" -eq 0 ]
