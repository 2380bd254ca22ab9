# Sourced by the scripts that run the Windows build:   . tools/wine.sh
#   wine_start   makes a private 64-bit Wine prefix, exports WINEPREFIX and
#                waits until Wine has set it up; Wine's own fonts go in, and
#                its programs share one virtual desktop
#   wine_stop    ends its Wine processes, waits for its server to go, and
#                removes it
# Run it under a private X server (tools/xvfb.sh): Wine draws there.

wine_start() {
  wine_dir=$(mktemp -d)
  WINEPREFIX=$wine_dir/prefix
  WINEARCH=win64
  WINEDEBUG=-all
  # Wine offers to install Mono and Gecko into a new prefix; nothing here needs them.
  WINEDLLOVERRIDES="mscoree,mshtml="
  # The Windows Qt picks its platform itself; xvfb.sh's choice is the Linux build's.
  unset QT_QPA_PLATFORM
  export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
  # What Wine says goes to a file, shown only where a step fails: a test that
  # ends here must say why. A loaded two-core CI run once ended a test here,
  # in Wine's first boot of its prefix, with nothing said; a fresh prefix
  # gets one more try.
  for attempt in 1 2; do
    wine_step wine wineboot --init && wineserver -w && break
    [ "$attempt" -eq 1 ] || return 1
    echo "wine_start: once more, in a fresh prefix" >&2
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  done
  # Debian's Wine does not find its own fonts where Debian puts them; without
  # them every face Qt asks for falls back to a serif.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  # With no window manager on the X server, Wine's own desktop window is the
  # one that minimizes, maximizes and activates windows as Windows does.
  wine_step wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
  wine_step wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f
  wineserver -w
}

wine_step() {
  "$@" >"$wine_dir/step.out" 2>&1 && return 0
  status=$?
  echo "wine_start: '$*' failed with $status:" >&2
  tail -n 20 "$wine_dir/step.out" >&2
  return "$status"
}

# Always succeeds, so that a trap goes on to its next clean-up.
wine_stop() {
  # Nothing may be left running; a server already gone is no fault. -k ends
  # the prefix's programs and asks the server to go; -w waits until it has.
  if [ -n "${wine_dir:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$wine_dir"
  fi
  wine_dir=
}
