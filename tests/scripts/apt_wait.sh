#!/usr/bin/env bash
# The install scripts wait for another apt that holds a lock, and give up with a clear line once it
# has held it too long. A stand-in apt-get on PATH plays the other apt: locked for its first
# LOCKED calls, then done.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
n=$(($(cat "$CALLS" 2>/dev/null || echo 0) + 1))
echo "$n" >"$CALLS"
echo "$*" >>"$CALLS.args"
if [ "$n" -le "$LOCKED" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
[ -z "$PACKAGE" ] || echo "E: Unable to locate package $PACKAGE" >&2
[ -z "$PACKAGE" ] || exit 100
FAKE
chmod +x "$work/bin/apt-get"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

run() { # LOCKED WAIT PACKAGE: runs apt_get update as a script would, prints its status
  rm -f "$work/calls" "$work/calls.args"
  local status=0
  env PATH="$work/bin:$PATH" CALLS="$work/calls" LOCKED="$1" PACKAGE="$3" MIRKAZ_APT_WAIT="$2" \
    bash -c '. "$0"; apt_get update -qq' "$here/../../scripts/apt.sh" 2>"$work/err" || status=$?
  echo "$status"
}

# Locked twice, then free: waited for, said once, succeeded.
[ "$(run 2 60 '')" = 0 ] || fail "a lock held for a while was not waited for: $(cat "$work/err")"
[ "$(cat "$work/calls")" = 3 ] || fail "expected 3 calls, got $(cat "$work/calls")"
[ "$(grep -c 'waiting for it' "$work/err")" = 1 ] || fail "the wait was not said once: $(cat "$work/err")"
grep -q 'Could not get lock' "$work/err" && fail "a lock that was waited out was reported"
grep -q 'DPkg::Lock::Timeout=60 update -qq' "$work/calls.args" || fail "apt was not told to wait itself"

# Never free: gives up after the wait with apt's own error and a line that says why.
[ "$(run 1000 3 '')" = 100 ] || fail "a lock held for ever did not fail"
grep -q 'Could not get lock' "$work/err" || fail "apt's own error was hidden"
grep -q 'gave up: another apt held the package lock for 3 s' "$work/err" || fail "no line says why: $(cat "$work/err")"

# Any other failure is not retried.
[ "$(run 0 60 nosuch)" = 100 ] || fail "a failure was taken for success"
[ "$(cat "$work/calls")" = 1 ] || fail "a failure that is no lock was retried"
grep -q 'gave up' "$work/err" && fail "a failure that is no lock was blamed on the lock"
echo "apt waits: ok"
