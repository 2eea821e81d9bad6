#!/usr/bin/env bash
# Two games at once on one display: nothing is shared, both come up, and each quits cleanly on
# its own Ctrl+Q. Run under xvfb-run.
set -uo pipefail
# The window title is Cyrillic: the X tools must read it as UTF-8 whatever the locale.
export LC_ALL=C.UTF-8
exe=$1
title='Пасьянс "Mirkaz"'
unset QT_QPA_PLATFORM
timeout 60 "$exe" 2>/dev/null &
a=$!
timeout 60 "$exe" 2>/dev/null &
b=$!
trap 'kill $a $b 2>/dev/null || true' EXIT

wins=()
for _ in $(seq 200); do
  mapfile -t wins < <(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null)
  [ ${#wins[@]} -ge 2 ] && break
  sleep 0.1
done
echo "windows: ${wins[*]}"
[ ${#wins[@]} -eq 2 ] || { echo "expected two windows"; exit 1; }
for win in "${wins[@]}"; do
  xdotool windowfocus --sync "$win" key --clearmodifiers ctrl+q
done
wait $a; ra=$?
wait $b; rb=$?
trap - EXIT
echo "first: exit $ra, second: exit $rb"
[ $ra -eq 0 ] && [ $rb -eq 0 ]
