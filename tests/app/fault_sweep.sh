#!/usr/bin/env bash
# Runs the scripted session once per n with the n-th thread start refused, then with the n-th
# allocation of the game's own code refused (those the libraries make inside are theirs to
# handle); each once with that call alone refused and once with every one from it on. Every run
# must end within its time by the game playing on correctly (exit 0) or by the game's own end for
# want of memory (exit 3, its Russian line last on standard error): never a signal, never a hang,
# never a failed check.
# Usage: fault_sweep.sh FAULT_SESSION FAULT_SHIM coarse|fine
# coarse: every thread start, the first 20 allocations and 60 more spread over the rest;
# fine: every one of them (MIRKAZ_FAULT_STRIDE=k takes every k-th allocation instead).
set -uo pipefail
session=$1
shim=$2
mode=$3
export QT_QPA_PLATFORM=offscreen LD_PRELOAD=$shim
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
no_memory='не хватает памяти'

calls() {
  "$session" "$1" 0 2>/dev/null | sed -n 's/^calls=\([0-9]*\).*/\1/p'
}

failures=0
played=0
ended=0
run() {
  local kind=$1 n=$2 mode=$3
  timeout -s KILL 30 "$session" "$kind" "$n" "$mode" >"$out" 2>"$err"
  local rc=$?
  if [ "$rc" -eq 0 ]; then
    played=$((played + 1))
  elif [ "$rc" -eq 3 ] && [[ "$(tail -n 1 "$err")" == *"$no_memory"* ]]; then
    ended=$((ended + 1))
  else
    failures=$((failures + 1))
    local why="exit $rc"
    [ "$rc" -eq 137 ] && why="no end within 30 s"
    [ "$rc" -gt 128 ] && [ "$rc" -ne 137 ] && why="signal $((rc - 128))"
    echo "FAIL $kind $n $mode: $why: $(grep -v XDG_RUNTIME_DIR "$err" | tail -n 3 | tr '\n' ' ')"
  fi
}

threads=$(calls thread)
allocations=$(calls alloc)
[ -n "$threads" ] && [ -n "$allocations" ] || { echo "the session does not run"; exit 1; }
echo "session: $threads thread starts, $allocations allocations"

for n in $(seq 1 $((threads + 1))); do
  run thread "$n" once
  run thread "$n" on
done
if [ "$mode" = fine ]; then
  ns=$(seq 1 "${MIRKAZ_FAULT_STRIDE:-1}" "$allocations")
else
  ns="$(seq 1 20) $(seq 21 $(((allocations - 21) / 60 + 1)) "$allocations")"
fi
for n in $ns; do
  run alloc "$n" once
  run alloc "$n" on
done
echo "played on: $played, ended for want of memory: $ended, failed: $failures"
[ "$failures" -eq 0 ]
