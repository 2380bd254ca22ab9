#!/bin/sh
# Two tools/deps.sh runs side by side, as two goals started at once on a
# fresh machine make them: both must end well, one installing after the
# other, never two apt-get runs at once, and apt-get never holding deps.sh's
# own lock. apt-get, dpkg-query and sudo are stand-ins on PATH: apt-get acts
# as apt does when another apt-get holds its lists lock (it gives up at once,
# status 100), takes a moment over each step and records what it installs;
# dpkg-query reports what it has installed.
#   deps-lock.sh
set -eu
# shellcheck source=tools/tests/apt-stubs.sh
. "$(dirname "$0")/apt-stubs.sh"
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
# A service a package starts would keep the project's lock held for good.
if (: <&9) 2>/dev/null; then echo "apt-get $*" >>"$APT_STUB/inherited"; fi
# The lists lock: a directory made in one step, or found there.
if ! mkdir "$APT_STUB/held" 2>/dev/null; then
  echo "E: Could not get lock $APT_STUB/held. It is held by another apt-get" >&2
  echo failed >>"$APT_STUB/failures"
  exit 100
fi
step=
for arg; do
  case $arg in
    update) step=update ;;
    install) step=install ;;
    -*) ;;
    *) if [ "$step" = install ]; then : >"$APT_STUB/installed.$arg"; echo "$arg" >>"$APT_STUB/install-log"; fi ;;
  esac
done
# Long enough for the other run to reach apt-get meanwhile.
sleep 0.3
rmdir "$APT_STUB/held"
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
chmod +x "$work/bin/"*
stub_dpkg_query
export PATH="$work/bin:$PATH" SOLVE3_APT_LOCK="$work/lock"
failures=0
fail() { echo "FAIL: $case_name: $*" >&2; failures=$((failures + 1)); }

# side_by_side CASE GROUPS_A GROUPS_B: both runs end with status 0, no
# apt-get found the other's lock held, no package went in twice, and a third
# run then finds nothing missing and calls no apt-get.
side_by_side() {
  case_name=$1
  rm -f "$work"/installed.* "$work/install-log" "$work/failures" "$work/inherited"
  sh "$deps" $2 >"$work/a.out" 2>&1 &
  a=$!
  sh "$deps" $3 >"$work/b.out" 2>&1 &
  b=$!
  status_a=0 status_b=0
  wait "$a" || status_a=$?
  wait "$b" || status_b=$?
  [ "$status_a" -eq 0 ] || fail "deps.sh $2 ended with $status_a: $(cat "$work/a.out")"
  [ "$status_b" -eq 0 ] || fail "deps.sh $3 ended with $status_b: $(cat "$work/b.out")"
  [ ! -s "$work/failures" ] || fail "an apt-get found the lists lock held"
  [ ! -s "$work/inherited" ] || fail "apt-get was given deps.sh's lock: $(cat "$work/inherited")"
  twice=$(sort "$work/install-log" | uniq -d)
  [ -z "$twice" ] || fail "installed twice:" $twice
  before=$(wc -l <"$work/install-log")
  sh "$deps" $2 $3 >"$work/c.out" 2>&1 || fail "a third run failed: $(cat "$work/c.out")"
  [ "$(wc -l <"$work/install-log")" -eq "$before" ] || fail "a third run still installed: $(cat "$work/c.out")"
  [ "$failures" -ne 0 ] || echo "$case_name: passed"
}

# Sharing some packages (an X server), as most goals do.
side_by_side "two goals, each with packages of its own" bench docs
side_by_side "two goals wanting the same packages" bench bench
[ "$failures" -eq 0 ]
