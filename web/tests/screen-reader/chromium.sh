#!/bin/sh
# The site in Chromium as a screen reader's user opens it, for orca.sh:
#   SOLVE3_SITE=SITE chromium.sh
# serves SITE on 127.0.0.1 and opens it in a Chromium window of its own (an
# app window, with no tabs or address bar to read), with a private profile,
# its accessibility on for the AT-SPI bus of the session it runs in. It stays
# in the foreground until Chromium ends; orca.sh's session ends both.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
site=$SOLVE3_SITE
# In orca.sh's session, inside its folder, which goes with it.
work=$(mktemp -d "${XDG_CACHE_HOME:-${TMPDIR:-/tmp}}/chromium.XXXXXX")

/usr/bin/python3 "$here/../../serve.py" "$site" 0 >"$work/server.out" 2>&1 &
for _ in $(seq 200); do
  grep -q '^Serving' "$work/server.out" 2>/dev/null && break
  sleep 0.1
done
url=$(sed -n 's/^Serving .* at \(http[^ ,]*\).*/\1/p' "$work/server.out")
[ -n "$url" ] || { echo "chromium.sh: the server did not start" >&2; cat "$work/server.out" >&2; exit 1; }

# Chromium offers to translate a Russian page to an English profile and Orca
# reads the offer aloud; only the profile's own setting stops it.
mkdir -p "$work/profile/Default"
cat >"$work/profile/Default/Preferences" <<'PREFS'
{"translate": {"enabled": false}, "browser": {"has_seen_welcome_page": true}}
PREFS

# Both are needed for the page's tree to reach the bus when Chromium starts
# before the screen reader.
# Chromium refuses to start as root inside its sandbox; a user keeps it.
# --test-type keeps the bar that warns of --no-sandbox off the window, where
# Orca's flat review read it as the first line.
sandbox=
[ "$(id -u)" -ne 0 ] || sandbox=--no-sandbox
ACCESSIBILITY_ENABLED=1 exec /usr/bin/chromium $sandbox --force-renderer-accessibility --ozone-platform=x11 \
  --user-data-dir="$work/profile" --no-first-run --no-default-browser-check --disable-background-networking \
  --disable-extensions --disable-dev-shm-usage --test-type --enable-unsafe-swiftshader --lang=ru \
  --force-device-scale-factor=1 --window-position=0,0 --window-size=600,600 --app="$url"
