#!/usr/bin/env bash
# The Windows installer under Wine, on the X display this runs on (xvfb-run -s "-fbdir DIR"):
# into a fresh Wine prefix, silently, for the current user and then for all users. Each time the
# Start-menu entry and the uninstall entry must be there; the installed game must show its window
# at 600 x 555 as on Linux, turn a card from the shoe when clicked (seen on the screen), and quit
# through "Выход" with status 0; the uninstaller must leave no file and no registry key of ours.
# Then the game once more at 200 %: the window twice the size, the cards the double-size pictures.
#
# Usage: wine-install-check.sh SETUP.EXE PREFIX SCREEN ATLAS_DIR
#   SCREEN: the screen file that Xvfb -fbdir keeps; ATLAS_DIR: where the build put atlas@1x.png
#   and atlas@2x.png.
set -euo pipefail
# The window title is Cyrillic: the X tools must read it as UTF-8 whatever the locale.
export LC_ALL=C.UTF-8
setup=$(realpath "$1")
export WINEPREFIX=$2
screen=$3
atlases=$4
here=$(dirname "$(realpath "$0")")
# No .NET or browser engine offered at the prefix's creation; no Start-menu entry copied into the
# Linux desktop's own menus.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
title='Пасьянс "Mirkaz"'
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirkaz'

fail() {
  echo "wine-install-check: $*" >&2
  exit 1
}
note() { echo "wine-install-check: $*"; }

# Whatever still runs in the prefix when this ends, on success or not, ends with it.
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1
wineserver -w
unix_path() { winepath -u "$(wine cmd /c "echo $1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
local_appdata=$(unix_path '%LOCALAPPDATA%')
appdata=$(unix_path '%APPDATA%')
programdata=$(unix_path '%ProgramData%')
programfiles=$(unix_path '%ProgramW6432%') # the 64-bit one, whoever asks
wineserver -w

# Everything in the prefix but Wine's own scratch space and the user's folder for programs (a
# folder Windows knows, made by the first program installed there, and shared by all of them);
# and every registry line naming us.
files() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows/temp -prune -o -path './users/*/Temp' -prune \
    -o -path './users/*/AppData/Local/Programs' -o -print | sort)
}
ours_in_registry() { grep -i -h 'mirkaz' "$WINEPREFIX"/*.reg || true; }
files_before=$(files)

# Starts the installed game, checks its window, turns a card, quits through the menu.
play() {
  local exe=$1 scale=$2
  local width=$((600 * scale)) height=$((555 * scale))
  wine "$exe" &
  local pid=$!
  local win
  win=$(timeout 60 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
    fail "no window titled $title"
  sleep 2 # the first paint
  local geometry
  geometry=$(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {x=$4}
    /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  read -r x y w h <<<"$geometry"
  note "window at ${w} x ${h} (scale $scale)"
  [ "$w" = "$width" ] && [ "$h" = "$height" ] || fail "expected ${width} x ${height}"
  python3 "$here/wine-screen.py" pictures "$screen" "$x" "$y" "$atlases/atlas@${scale}x.png" \
    "$scale" || fail "the table is not drawn with the pictures of scale $scale"
  # A click on the shoe turns a card onto the store below it.
  local store=("$screen" $((x + 440 * scale)) $((y + 150 * scale)) $((90 * scale)) $((140 * scale)))
  local before after
  before=$(python3 "$here/wine-screen.py" digest "${store[@]}")
  xdotool mousemove --window "$win" $((480 * scale)) $((98 * scale)) click 1
  sleep 1
  after=$(python3 "$here/wine-screen.py" digest "${store[@]}")
  [ "$before" != "$after" ] || fail "a click on the shoe turned no card"
  xdotool mousemove --window "$win" $((480 * scale)) $((98 * scale)) click 1
  sleep 0.5
  # Menus draw black under Wine with Xvfb, but take keys: open "Игра", walk down to "Выход".
  xdotool mousemove --window "$win" $((15 * scale)) $((8 * scale)) click 1
  sleep 0.5
  xdotool key --clearmodifiers Down Down Return
  local status=0
  timeout 30 tail --pid="$pid" -f /dev/null || fail "still running after Выход"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exited with $status after Выход"
  note "quit through Выход with status 0"
}

for mode in CurrentUser AllUsers; do
  case $mode in
    CurrentUser) dir=$local_appdata/Programs/Mirkaz hive=HKCU menu=$appdata ;;
    AllUsers) dir=$programfiles/Mirkaz hive=HKLM menu=$programdata ;;
  esac
  shortcut="$menu/Microsoft/Windows/Start Menu/Programs/Mirkaz.lnk"

  wine "$setup" /S "/$mode" || fail "the installer failed ($mode)"
  wineserver -w
  [ -f "$dir/mirkaz.exe" ] || fail "no $dir/mirkaz.exe after installing for $mode"
  [ -f "$shortcut" ] || fail "no Start-menu entry $shortcut"
  uninstall=$(wine reg query "$hive\\$key" /v UninstallString /reg:64 2>/dev/null | tr -d '\r' |
    sed -n 's/.*REG_SZ\s*//p' || true)
  [ -n "$uninstall" ] || fail "no uninstall entry under $hive"
  note "installed for $mode in $dir; uninstall entry: $uninstall"

  play "$dir/mirkaz.exe" 1

  # The uninstaller copies itself away and runs from there; wineserver -w waits for it.
  wine "$dir/uninstall.exe" /S "/$mode" || fail "the uninstaller failed ($mode)"
  wineserver -w
  left=$(diff <(echo "$files_before") <(files) || true)
  [ -z "$left" ] || fail "left behind after uninstalling ($mode):"$'\n'"$left"
  ! wine reg query "$hive\\$key" /reg:64 >/dev/null 2>&1 || fail "uninstall entry left under $hive"
  registry=$(ours_in_registry)
  [ -z "$registry" ] || fail "registry lines naming us left behind:"$'\n'"$registry"
  note "uninstalled for $mode: no file, no registry key left"
done

# At 200 %: Windows' scale, as Wine keeps it.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
wineserver -w
wine "$setup" /S /CurrentUser
wineserver -w
play "$local_appdata/Programs/Mirkaz/mirkaz.exe" 2
wine "$local_appdata/Programs/Mirkaz/uninstall.exe" /S /CurrentUser
wineserver -w
note "all checks passed"
