#!/bin/sh
# tools/deps.sh --check, which every make goal but run and test runs: it
# never calls apt-get, fails when a package is missing, names what is and
# the command that installs it, and is silent when nothing is. apt-get,
# dpkg-query and dpkg-checkbuilddeps are stand-ins on PATH.
#   deps-check.sh
set -eu
# shellcheck source=tools/tests/apt-stubs.sh
. "$(dirname "$0")/apt-stubs.sh"
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$APT_STUB/apt-get.log"
STUB
cat >"$work/bin/dpkg-checkbuilddeps" <<'STUB'
#!/bin/sh
[ -e "$APT_STUB/installed.build-depends" ]
STUB
chmod +x "$work/bin/"*
stub_dpkg_query
export PATH="$work/bin:$PATH"
failures=0

# check CASE INSTALLED GROUPS STATUS TEXT: with only INSTALLED in place,
# `deps.sh --check GROUPS` ends with STATUS and says TEXT (nothing, for "").
check() {
  rm -f "$work"/installed.* "$work/apt-get.log"
  for p in $2; do : >"$work/installed.$p"; done
  status=0
  sh "$deps" --check $3 >"$work/out" 2>&1 || status=$?
  problem=
  [ "$status" -eq "$4" ] || problem="ended with $status, not $4"
  if [ -z "$5" ]; then
    [ ! -s "$work/out" ] || problem="$problem; said something"
  else
    grep -qF -- "$5" "$work/out" || problem="$problem; did not say \"$5\""
  fi
  [ ! -e "$work/apt-get.log" ] || problem="$problem; ran $(cat "$work/apt-get.log")"
  if [ -n "$problem" ]; then
    echo "FAIL: $1: ${problem#; }: $(cat "$work/out")" >&2
    failures=$((failures + 1))
  else
    echo "$1: passed"
  fi
}

bench="libbenchmark-dev xvfb x11-utils libx11-dev python3"
check "a package missing" "xvfb x11-utils libx11-dev python3" bench 1 "Missing packages: libbenchmark-dev"
check "the installing command named" "" "bench docs" 1 "sh tools/deps.sh bench docs"
check "nothing missing" "$bench" bench 0 ""
check "the Build-Depends missing" "" build 1 "Build-Depends of debian/control"
check "the Build-Depends there" "build-depends" build 0 ""
[ "$failures" -eq 0 ]
