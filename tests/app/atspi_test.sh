#!/usr/bin/env bash
# The game read over the AT-SPI bus, as a screen reader reads it. Run under xvfb-run: starts its
# own session bus and accessibility bus, then the game, then the reader (atspi_read.py unless the
# second argument names another script here).
set -euo pipefail
# The window title is Cyrillic: the X tools must read it as UTF-8 whatever the locale.
export LC_ALL=C.UTF-8
exe=$1
reader=${2:-atspi_read.py}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${MIRKAZ_IN_SESSION:-}" ]; then
  MIRKAZ_IN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
unset QT_QPA_PLATFORM
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
sleep 0.5
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$exe" 2>/dev/null &
game=$!
trap 'kill $game $launcher 2>/dev/null || true' EXIT
timeout "${MIRKAZ_READER_TIMEOUT:-60}" /usr/bin/python3 "$here/$reader"
