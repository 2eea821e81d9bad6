#!/usr/bin/env bash
# Starts the real program on a virtual X display: it must map its window at 600 x 555 and quit
# cleanly when "Выход" is chosen from the "Игра" menu. Run as: xvfb-run -a smoke.sh MIRKAZ
set -euo pipefail
# The window title is Cyrillic: the X tools must read it as UTF-8 whatever the locale.
export LC_ALL=C.UTF-8
exe=$1
title='Пасьянс "Mirkaz"'

unset QT_QPA_PLATFORM
"$exe" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

win=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
[ -n "$win" ] || { echo "no window titled $title"; exit 1; }
geometry=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
echo "window $win: $geometry"
[ "$geometry" = "600x555" ] || { echo "expected 600x555"; exit 1; }

# Open "Игра" with a click on its title, then walk down to "Выход" with the keyboard.
xdotool mousemove --window "$win" 15 8 click 1
sleep 0.3
xdotool key --clearmodifiers Down Down Return

for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    rc=$?
    trap - EXIT
    echo "exited with $rc"
    exit "$rc"
  fi
  sleep 0.1
done
echo "still running after Выход"
exit 1
