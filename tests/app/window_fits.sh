#!/usr/bin/env bash
# The real program on virtual X screens too small for its window, and at scales that make it so:
# it maps at 600 x 555 times the scale, centred where it fits, otherwise from the screen's edge on
# the side that does not fit, so that its top-left corner (title bar, menu) is always on screen;
# and it still quits on Ctrl+Q. There is no window manager: the program's own placement is seen.
# Usage: window_fits.sh MIRKAZ
set -uo pipefail
# The window title is Cyrillic: the X tools must read it as UTF-8 whatever the locale.
export LC_ALL=C.UTF-8
exe=$1

if [ "${2:-}" = --inner ]; then
  scale=$3
  read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
  unset QT_QPA_PLATFORM
  QT_SCALE_FACTOR=$scale "$exe" &
  pid=$!
  win=$(timeout 10 xdotool search --sync --onlyvisible --name '^Пасьянс "Mirkaz"$' | head -n 1)
  [ -n "$win" ] || { echo "no window"; kill "$pid"; exit 1; }
  read -r x y w h < <(xwininfo -id "$win" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
         /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  ew=$(awk -v s="$scale" 'BEGIN {printf "%d", 600 * s + 0.5}')
  eh=$(awk -v s="$scale" 'BEGIN {printf "%d", 555 * s + 0.5}')
  echo "screen ${sw}x${sh}, scale $scale: window ${w}x${h} at $x,$y"
  status=0
  # Sizes and positions are whole logical pixels, which at a fractional scale round either way.
  near() { [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]; }
  near "$w" "$ew" && near "$h" "$eh" || { echo "expected about ${ew}x${eh}"; status=1; }
  for axis in "$x $w $sw" "$y $h $sh"; do
    read -r at length room <<<"$axis"
    if [ "$length" -le "$room" ]; then
      near "$at" $(((room - length) / 2)) || { echo "not centred"; status=1; }
    else
      [ "$at" -eq 0 ] || { echo "not from the edge"; status=1; }
    fi
  done
  xdotool windowfocus --sync "$win" key ctrl+q
  wait "$pid" || { echo "Ctrl+Q: exit $?"; status=1; }
  exit $status
fi

status=0
for case in "640x480 1" "320x240 1" "1280x1024 1.25" "1280x1024 2" "1280x1024 3"; do
  read -r size scale <<<"$case"
  # -noreset: xdpyinfo leaves just before the game comes, and a server that resets when its last
  # client leaves could refuse the game for that moment.
  xvfb-run -a -s "-screen 0 ${size}x24 -noreset" "$0" "$exe" --inner "$scale" || status=1
done
exit $status
