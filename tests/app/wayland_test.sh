#!/usr/bin/env bash
# The game on Qt's own Wayland platform, under a headless compositor, as on a GNOME Wayland
# session: the reader finds the table's places over AT-SPI and chooses "Выход", and the game must
# end with status 0. The game's DISPLAY names no X server, so only the Wayland platform can bring
# it up.
# Usage: wayland_test.sh MIRKAZ SCALE [FIND_MIRKAZ ATLAS]
# SCALE is the output's scale. With FIND_MIRKAZ and the atlas of that scale, the output is also
# captured until the Mirkaz shows in it drawn pixel for pixel from that atlas.
set -euo pipefail
exe=$1
scale=$2
find=${3:-}
atlas=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${MIRKAZ_IN_SESSION:-}" ]; then
  MIRKAZ_IN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
unset QT_QPA_PLATFORM DISPLAY
export XDG_RUNTIME_DIR=$runtime XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME

# Weston 10 names its back ends by module file, later versions by name (the file name still works
# there as well). The software renderer and the debug protocols let the output be captured.
socket=mirkaz-test
weston --backend=headless-backend.so --socket="$socket" --width=1280 --height=1024 \
  --scale="$scale" --use-pixman --debug --idle-time=0 --no-config --log="$runtime/weston.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "weston did not start"; cat "$runtime/weston.log"; exit 1; }

/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
sleep 0.5
WAYLAND_DISPLAY=$socket DISPLAY=:97 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$exe" &
game=$!
pids+=("$game")
if [ -n "$find" ]; then
  shots=$runtime/shots
  mkdir "$shots"
  found=0
  for _ in $(seq 50); do
    rm -f "$shots"/*.png
    (cd "$shots" && WAYLAND_DISPLAY=$socket weston-screenshooter >/dev/null 2>&1) || true
    shot=$(ls "$shots"/*.png 2>/dev/null | head -n 1)
    if [ -n "$shot" ] && "$find" "$shot" "$atlas" "$scale"; then
      found=1
      break
    fi
    sleep 0.2
  done
  [ "$found" -eq 1 ] || { echo "the Mirkaz never showed from the ${scale}x pictures"; exit 1; }
fi
timeout 60 /usr/bin/python3 "$here/atspi_read.py" --quit
for _ in $(seq 100); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
  echo "still running after Выход"
  exit 1
fi
rc=0
wait "$game" || rc=$?
echo "exited with $rc"
exit "$rc"
