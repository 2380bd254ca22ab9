#!/bin/sh
# tools/deps.sh web asks for Debian's npm only where there is no npm: a
# nodejs from elsewhere (NodeSource's) ships its own npm and conflicts with
# Debian's, so installing it would take that nodejs away. apt-get and
# dpkg-query are stand-ins that record what would be installed; PATH holds
# only them and the few tools deps.sh runs, and an npm where the case has one.
#   deps-npm.sh
set -eu
# shellcheck source=tools/tests/apt-stubs.sh
. "$(dirname "$0")/apt-stubs.sh"
for tool in id flock dirname; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
case " $* " in *" install "*) echo "$*" >>"$APT_STUB/installed" ;; esac
STUB
# Everything is installed but Debian's npm.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for p; do :; done
[ "$p" != npm ] || exit 1
printf 'install ok installed'
STUB
chmod +x "$work/bin/"*
export SOLVE3_APT_LOCK="$work/lock"
failures=0

# CASE, whether an npm is on PATH, whether Debian's npm is to be installed
while IFS='|' read -r case_name has_npm wants_npm; do
  rm -f "$work/installed" "$work/bin/npm"
  [ "$has_npm" = no ] || { printf '#!/bin/sh\n' >"$work/bin/npm"; chmod +x "$work/bin/npm"; }
  if ! PATH="$work/bin" /bin/sh "$deps" web >"$work/out" 2>&1; then
    echo "FAIL: $case_name: deps.sh web failed: $(cat "$work/out")" >&2; failures=$((failures + 1)); continue
  fi
  asked=no
  [ -f "$work/installed" ] && grep -qw npm "$work/installed" && asked=yes
  if [ "$asked" = "$wants_npm" ]; then echo "$case_name: passed"
  else echo "FAIL: $case_name: npm installed: $asked, wanted: $wants_npm" >&2; failures=$((failures + 1)); fi
done <<'CASES'
an npm that came with the machine's nodejs|yes|no
no npm at all, as on a fresh Debian|no|yes
CASES
[ "$failures" -eq 0 ]
