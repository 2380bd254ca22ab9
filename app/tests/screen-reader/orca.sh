#!/bin/sh
# A blind user meets the program with Orca: a private desktop session (X
# server, session bus, accessibility bus and registry, window manager, speech
# server, Orca in Russian), the program started in it, keys pressed as a user
# presses them, and what Orca says compared with what it should say.
#   orca.sh PROGRAM SCRIPT
# SCRIPT holds the steps: a line "== ACTION" (start, key KEYS, type TEXT, or
# point X Y, the mouse moved to X, Y from the corner of the browser's page, or
# of the program's window), then the lines Orca speaks for it, in order; or
# "== until NAME = TEXT", which
# says nothing and waits until the text object NAME holds TEXT. Where Orca's
# versions word a line differently, "@N " in front of a line keeps it for Orca N alone: a running
# Orca takes the lines of the newest N not newer than itself, and the lines
# without a version. "@N? " marks a line that Orca N may leave out, as it does
# where a loaded machine has it process events in another order. A line
# "A | B" is said either way. The first line of a key's or a text's step, the
# echo of what was pressed, may come anywhere among the step's lines: Orca
# speaks it from the key event, whose place among the program's events a
# loaded machine changes.
# With SOLVE3_ORCA_RECORD=1 it prints what Orca says at each step instead of
# comparing.
# With SOLVE3_ORCA_PROGRAM_FIRST=TITLE the program starts before Orca, which
# starts, from another window, once a window of that title is up; "start"
# brings the program's window back to the front. Orca started first would
# read a page as it loads, in an order that changes with the moment its
# program arrives.
# SOLVE3_ORCA_PROGRAM_READY=NAME has it wait, too, until an object named NAME
# is enabled: a page shows its form, with the buttons unavailable, seconds
# before its program runs, and the session is the program's.
# SOLVE3_ORCA_SETTINGS names a file of Orca settings to add to the test's.
# SOLVE3_ORCA_DEBUG_COPY=FILE keeps Orca's debug log of the session there, pass
# or fail: which script Orca ran and which events it dropped are found only in it.
# Exits 77 (skipped) where Orca or the session's servers are missing.
#
# Orca's clean-up ends every process named orca of the same user, and Orca
# refuses to start beside another one, so the whole session runs in a PID
# namespace of its own: whatever way the test ends, the namespace's end takes
# every process of the session with it.
set -eu

here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${SOLVE3_ORCA_NAMESPACE:-}" ]; then
  for tool in orca speech-dispatcher espeak-ng dbus-daemon dbus-send Xvfb openbox xdotool xprop unshare localedef \
              /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is missing" >&2; exit 77; }
  done
  # Orca runs on the system's Python, whatever python3 comes first on PATH.
  /usr/bin/python3 -c 'import pyatspi, speechd' 2>/dev/null || { echo "SKIP: Orca's Python modules are missing" >&2; exit 77; }
  # Without root a user namespace grants the PID namespace.
  user_ns=
  unshare --pid --fork --mount-proc --kill-child true 2>/dev/null || user_ns=--map-root-user
  # The test's process becomes unshare itself: killed, it takes the
  # namespace's first process with it, and the kernel the rest.
  SOLVE3_ORCA_NAMESPACE=1 exec unshare $user_ns --pid --fork --mount-proc --kill-child sh "$0" "$@"
fi

program=$1
steps=$2
work=$(mktemp -d)
. "$here/../../../tools/xvfb.sh"

# This shell is the namespace's first process: at its end it takes every other
# process in it, then the session's files.
trap 'status=$?; set +e; kill -KILL -1 2>/dev/null; wait 2>/dev/null; xvfb_stop; [ -z "${SOLVE3_ORCA_DEBUG_COPY:-}" ] || cp "$work/orca-debug.txt" "$SOLVE3_ORCA_DEBUG_COPY"; rm -rf "$work"; exit $status' EXIT
trap 'exit 1' INT TERM

# Waits up to 60 s for a condition, checked every tenth of a second: Orca on
# two busy cores can take many seconds over one step.
wait_for() {
  what=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  echo "FAIL: timed out waiting for $what" >&2
  return 1
}

# Orca speaks Russian, in a locale of the test's own: few machines have
# generated ru_RU.UTF-8.
mkdir -p "$work/locale"
localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" >/dev/null 2>&1 || true
[ -e "$work/locale/ru_RU.UTF-8/LC_MESSAGES" ] || { echo "FAIL: localedef could not make ru_RU.UTF-8" >&2; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

xvfb_start 1024x768
export XDG_RUNTIME_DIR

dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" --print-address=3 \
  3>"$work/bus.address" >/dev/null 2>&1 &
wait_for "the session bus" test -s "$work/bus.address"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus.address")
export DBUS_SESSION_BUS_ADDRESS

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
a11y_bus() {
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >"$work/a11y.address" 2>/dev/null
}
wait_for "the accessibility bus" a11y_bus
a11y_address=$(sed 's/^ *//' "$work/a11y.address")
/usr/libexec/at-spi2-registryd --use-gnome-session=false >/dev/null 2>&1 &
registry() {
  dbus-send --bus="$a11y_address" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry 2>/dev/null | grep -q true
}
wait_for "the accessibility registry" registry

# Focus follows new windows as on a desktop.
openbox --sm-disable >/dev/null 2>&1 &
window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "the window manager" window_manager
# The pointer starts in the screen's middle, over the program's window (or the
# page beside the form), where Orca's mouse review, once it starts, asks what
# is under it. Chromium answers a hit test from its last one wherever that
# object's box holds the point, asking its page only for the next: that
# object, the page's landmark around the form, would then stand for the first
# point of a session that points at the form. In a corner no window covers,
# nothing is asked.
xdotool mousemove 1023 767
parked() { xdotool getmouselocation 2>/dev/null | grep -q '^x:1023 y:767 '; }
wait_for "the pointer in the corner" parked

mkdir -p "$work/speechd/modules"
cp "$here/speech-module.conf" "$work/speechd/modules/generic.conf"
cat >"$work/speechd/speechd.conf" <<EOF
LogLevel 3
LogDir "$work/speechd"
AddModule "generic" "sd_generic" "generic.conf"
DefaultModule generic
DefaultLanguage "ru"
# The module plays nothing, but the server opens a sound device all the same.
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
export SOLVE3_SPEECH_WAV=$work/utterance.wav
speech-dispatcher -s -t 0 -C "$work/speechd" -c unix_socket -S "$work/speechd.sock" \
  -P "$work/speechd.pid" >/dev/null 2>&1 &
wait_for "the speech server" test -S "$work/speechd.sock"

mkdir -p "$work/orca"
cp "$here/orca-customizations.py" "$work/orca/"
[ -z "${SOLVE3_ORCA_SETTINGS:-}" ] || cat "$SOLVE3_ORCA_SETTINGS" >>"$work/orca/orca-customizations.py"

start_program() {
  QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" </dev/null >"$work/program.out" 2>&1 &
}
if [ -n "${SOLVE3_ORCA_PROGRAM_FIRST:-}" ]; then
  start_program
  titled() { xdotool search --name "^$SOLVE3_ORCA_PROGRAM_FIRST\$" >/dev/null 2>&1; }
  wait_for "a window titled $SOLVE3_ORCA_PROGRAM_FIRST" titled
  program_window=$(xdotool search --name "^$SOLVE3_ORCA_PROGRAM_FIRST\$" | head -n 1)
  if [ -n "${SOLVE3_ORCA_PROGRAM_READY:-}" ]; then
    ready() { /usr/bin/python3 "$here/accessible-enabled.py" "$SOLVE3_ORCA_PROGRAM_READY"; }
    wait_for "«$SOLVE3_ORCA_PROGRAM_READY» enabled" ready
  fi
  # Orca starts from another window, as from a terminal or a run dialog, and
  # the user comes back to the program with "start". Orca 48 started over
  # the program's focused text box leaves its browser script's browse keys
  # on there, and takes digits typed into the box as its commands. The
  # window is X's own, with nothing on the accessibility bus to read.
  xmessage -geometry 200x100+700+0 "Orca" >/dev/null 2>&1 &
  elsewhere() { xdotool getactivewindow getwindowname 2>/dev/null | grep -q -x -F xmessage; }
  wait_for "the focus away from the program" elsewhere
fi
export SOLVE3_SPEECH_LOG=$work/speech.log
: >"$SOLVE3_SPEECH_LOG"
SPEECHD_ADDRESS=unix_socket:$work/speechd.sock LANG=ru_RU.UTF-8 LANGUAGE=ru LC_ALL=ru_RU.UTF-8 \
  LOCPATH=$work/locale orca -u "$work/orca" --debug-file="$work/orca-debug.txt" >"$work/orca.out" 2>&1 &
# Ready once it listens to the registry (Orca 43 says «Starting registry»,
# Orca 48 «Starting Atspi main event loop») and has said that it is on.
started() {
  grep -q -e 'ORCA: Starting registry' -e 'ORCA: Starting Atspi main event loop' "$work/orca-debug.txt" 2>/dev/null &&
    test -s "$SOLVE3_SPEECH_LOG"
}
wait_for "Orca" started

# What Orca spoke, one utterance a line: the text between the quotes, without
# the voice that follows a key's name, or the space after it.
spoken() {
  sed -n -e "s/^SPEECH OUTPUT: '\(.*\)' {.*}\$/\1/p" -e "s/^SPEECH OUTPUT: '\(.*\)'\$/\1/p" \
    "$SOLVE3_SPEECH_LOG" | sed 's/ *$//'
}

act() {
  case "$1" in
    start)
      if [ -n "${SOLVE3_ORCA_PROGRAM_FIRST:-}" ]; then xdotool windowactivate --sync "$program_window"
      else start_program
      fi
      ;;
    key\ *) xdotool key --clearmodifiers ${1#key } ;;
    type\ *) xdotool type --delay 50 -- "${1#type }" ;;
    point\ *)
      point() { /usr/bin/python3 "$here/pointer-at.py" ${1#point } >"$work/point"; }
      wait_for "the page's corner" point "$1" && xdotool mousemove $(cat "$work/point")
      ;;
    until\ *)
      until=${1#until }
      wait_for "«${until#* = }» in «${until%% = *}»" \
        /usr/bin/python3 "$here/accessible-text.py" "${until%% = *}" "${until#* = }"
      ;;
    *) echo "orca.sh: unknown step '$1'" >&2; return 2 ;;
  esac
}

# Lines spoken after the first $1 ones, up to the first that equals $2 (or
# one of its « | » alternatives).
said_through() {
  spoken | tail -n +$(($1 + 1)) >"$work/new"
  printf '%s\n' "$2" | sed 's/ | /\n/g' >"$work/last"
  through=$(grep -n -x -F -m 1 -f "$work/last" "$work/new" | cut -d: -f1)
  [ -n "$through" ] && head -n "$through" "$work/new" >"$work/said"
}

# Whether what Orca said ($work/said) is what it should say ($work/expected:
# each line "= TEXT", or "? TEXT" for one it may leave out). A line it may
# leave out that it has not said is not given up on: on a loaded machine it
# can come steps later, between other lines. So it goes to $work/carry, and a
# carried line that comes in a later step is taken out of that step's lines
# first, where the step itself does not ask for it.
matches() {
  case "$step" in key\ * | type\ *) echo=1 ;; *) echo=0 ;; esac
  { sed 's/^/C /' "$work/carry"; sed 's/^/E/' "$work/expected"; sed 's/^/S /' "$work/said"; } | awk -v echo="$echo" '
    function is(line, i,   alternatives, a, k) {
      a = split(text[i], alternatives, / \| /)
      for (k = 1; k <= a; k++) if (line == alternatives[k]) return 1
      return 0
    }
    # Takes the said line J out, as if it had not been said.
    function drop(j) {
      times[said[j]]--
      for (; j < m; j++) said[j] = said[j + 1]
      delete said[m--]
    }
    /^C / { c++; carried[c] = substr($0, 3); next }
    /^E/ { n++; optional[n] = substr($0, 2, 1) == "?"; text[n] = substr($0, 4); asked[text[n]]++; next }
    { m++; said[m] = substr($0, 3); times[said[m]]++ }
    END {
      # The echo, wherever it came, is taken out first.
      if (echo && n > 0 && !optional[1]) {
        for (j = 1; j <= m && !is(said[j], 1); j++) ;
        if (j > m) exit 1
        drop(j); asked[text[1]]--
        for (i = 1; i < n; i++) { text[i] = text[i + 1]; optional[i] = optional[i + 1] }
        delete text[n--]
      }
      for (k = 1; k <= c; k++) {
        if (times[carried[k]] > asked[carried[k]] + 0) {
          for (j = 1; said[j] != carried[k]; j++) ;
          drop(j)
        } else {
          print carried[k]
        }
      }
      j = 1
      for (i = 1; i <= n; i++) {
        if (j <= m && is(said[j], i)) j++
        else if (optional[i]) print text[i]
        else exit 1
      }
      if (j <= m) exit 1
    }' >"$work/carry.next"
}

failed=0
heard=0
: >"$work/carry"
run_step() {
  [ -n "$step" ] || return 0
  act "$step" || { failed=1; return 0; }
  case "$step" in until\ *) return 0 ;; esac
  if [ -n "${SOLVE3_ORCA_RECORD:-}" ]; then
    # Recording only: the speech ends when nothing new comes for 3 s.
    count=-1
    while [ "$count" != "$(spoken | wc -l)" ]; do count=$(spoken | wc -l); sleep 3; done
    echo "== $step"
    spoken | tail -n +$((heard + 1))
    heard=$count
    return 0
  fi
  last=$(sed -n 's/^= //p' "$work/expected" | tail -n 1)
  [ -n "$last" ] || { echo "orca.sh: step '$step' lists nothing Orca must say" >&2; exit 2; }
  if wait_for "«$last» after '$step'" said_through "$heard" "$last"; then
    heard=$((heard + $(wc -l <"$work/said")))
  else
    spoken | tail -n +$((heard + 1)) >"$work/said"
  fi
  if matches; then
    mv "$work/carry.next" "$work/carry"
  else
    echo "FAIL: after '$step' Orca said (a line behind «? » it may leave out):" >&2
    sed 's/^= //' "$work/expected" | diff -u - "$work/said" | tail -n +3 >&2 || true
    if [ -s "$work/carry" ]; then
      echo "and from earlier steps it may yet say, or leave out:" >&2
      cat "$work/carry" >&2
    fi
    failed=1
  fi
}

# The versions the script words lines for, and which of them this Orca takes.
orca_version=$(/usr/bin/python3 -c 'from orca import orca_platform; print(orca_platform.version)')
wording=
for version in $(sed -n 's/^@\([0-9][0-9]*\)?\{0,1\} .*/\1/p' "$steps" | sort -n -u); do
  [ "$version" -le "${orca_version%%.*}" ] && wording=$version
done
if grep -q '^@[0-9]' "$steps" && [ -z "$wording" ]; then
  echo "FAIL: $(basename "$steps") has no wording for Orca $orca_version" >&2
  exit 1
fi

step=
: >"$work/expected"
while IFS= read -r line; do
  case "$line" in
    '#'* | '') ;;
    '@'[0-9]*)
      case "${line%% *}" in
        "@$wording") printf '= %s\n' "${line#* }" >>"$work/expected" ;;
        "@$wording?") printf '? %s\n' "${line#* }" >>"$work/expected" ;;
      esac
      ;;
    '== '*)
      run_step
      # Later steps would only time out on what this one left.
      [ "$failed" -eq 0 ] || break
      step=${line#== }
      : >"$work/expected"
      ;;
    *) printf '= %s\n' "$line" >>"$work/expected" ;;
  esac
done <"$steps"
[ "$failed" -ne 0 ] || run_step

if [ "$failed" -ne 0 ]; then
  echo "Orca's debug log ends:" >&2
  tail -n 40 "$work/orca-debug.txt" >&2
  echo "The program wrote:" >&2
  cat "$work/program.out" >&2
  exit 1
fi
[ -z "${SOLVE3_ORCA_RECORD:-}" ] || { echo "== raw"; cat "$SOLVE3_SPEECH_LOG"; }
[ -n "${SOLVE3_ORCA_RECORD:-}" ] || echo "Orca said what a user should hear at every step"
