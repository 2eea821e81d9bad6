#!/usr/bin/env bash
# The shortcuts under each keyboard layout set on the X server: Russian alone, Russian first with a
# Latin one behind it, and the Latin one alone. For each, the Qt test of undo, exit, the menu and
# the keys for playing by ear, then the real program quit by Ctrl and the Q key, and by Alt and the
# menu. Keys are pressed by their places (X key codes of a PC keyboard), whatever they type. Run
# under xvfb-run with the server's -noreset: it would otherwise go back to its first keymap once
# setxkbmap has left.
# Usage: layout_test.sh LAYOUT_TESTS MIRKAZ
set -uo pipefail
# The window title is Cyrillic: the X tools must read it as UTF-8 whatever the locale.
export LC_ALL=C.UTF-8
test_exe=$1
exe=$2
title='Пасьянс "Mirkaz"'
unset QT_QPA_PLATFORM
status=0

# Starts the program, presses the keys on its window one by one and expects it gone with exit 0.
quits_on() {
  "$exe" &
  local pid=$!
  local win
  win=$(timeout 10 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
  if [ -n "$win" ]; then
    xdotool windowfocus --sync "$win"
    for k in "$@"; do
      xdotool key "$k"
      sleep 0.2
    done
  fi
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid"
    echo "$layout, keys $*: still running"
    return 1
  fi
  wait "$pid"
  local rc=$?
  echo "$layout, keys $*: exit $rc"
  [ "$rc" -eq 0 ]
}

for layout in ru ru,us us; do
  setxkbmap -layout "$layout" || { echo "setxkbmap $layout failed"; exit 1; }
  setxkbmap -query | grep -q "^layout: *$layout\$" || { echo "the layout $layout did not take"; exit 1; }
  MIRKAZ_LAYOUT=$layout QT_QPA_PLATFORM=xcb "$test_exe" || status=1
  quits_on ctrl+24 || status=1
  quits_on 64 Down Down Return || status=1
done
exit $status
