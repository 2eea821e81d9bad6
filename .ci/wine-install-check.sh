#!/usr/bin/env bash
# The Windows installer under Wine, on the X display this runs on (xvfb-run -s "-fbdir DIR"), in a
# fresh Wine prefix. For the current user and for all users, each in turn:
# - a silent install: the Start-menu entry and the uninstall entry (with its publisher) are there,
#   for that mode alone;
# - the installed game shows its window at 600 x 555 as on Linux, a second launch hands over to it
#   and ends with status 0 and no window of its own (and so does one of two launches at once), a
#   click on the shoe turns a card (seen on the screen), and "Выход" quits with status 0;
# - installing again, silently and asking for the other mode, updates the install in place: still
#   one Start-menu entry and one uninstall entry, and a file taken away is back;
# - the uninstaller, with no mode on its command line, for the current user as uninstall.exe /S,
#   for all users as a player runs it (a double click, the Enter key on each of its pages): no
#   file, no Start-menu entry and no registry key of ours is left.
# Then the game at 125 %, drawn from the double-size pictures smoothly resampled, and at 200 %,
# the window twice the size, the cards the double-size pictures pixel for pixel.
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
uninstaller='^Удаление пасьянса "Mirkaz"'
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirkaz'

fail() {
  echo "wine-install-check: $*" >&2
  exit 1
}
note() { echo "wine-install-check: $*"; }

# xdotool search with these arguments. xdotool gives up on the X error of a window that goes away
# while it looks (Wine makes and drops windows of its own as a program starts and ends): such a
# search is made again.
search() {
  local out errors=$WINEPREFIX.search-errors i
  for i in $(seq 20); do
    out=$(timeout 60 xdotool search "$@" 2>"$errors") || true
    if ! grep -q 'X Error' "$errors"; then
      [ -z "$out" ] || echo "$out"
      return 0
    fi
    sleep 0.1
  done
  fail "xdotool's searches ($*) keep failing: $(head -n 1 "$errors")"
}

# The visible windows titled as the pattern says, one a line.
titled() { search --onlyvisible --name "$1"; }

# The first of them, waited for up to a minute on one X connection kept open all the while:
# between two short ones a server left with no client resets, and could refuse a game on its way
# in.
window_titled() {
  local win
  win=$(search --sync --onlyvisible --name "$1" | head -n 1)
  [ -n "$win" ] && echo "$win"
}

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

# Starts the installed game at a scale in percent, checks its window, launches it a second time,
# turns a card, quits through the menu.
play() {
  local exe=$1 percent=$2
  local width=$(((600 * percent + 50) / 100)) height=$(((555 * percent + 50) / 100))
  wine "$exe" &
  local pid=$!
  local win
  win=$(window_titled "^${title}\$") ||
    fail "no window titled $title"
  sleep 2 # the first paint
  local geometry
  geometry=$(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {x=$4}
    /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  read -r x y w h <<<"$geometry"
  note "window at ${w} x ${h} (${percent} %)"
  # Between whole scales the toolkit rounds the size either way.
  [ $((w - width)) -ge -1 ] && [ $((w - width)) -le 1 ] && [ $((h - height)) -ge -1 ] &&
    [ $((h - height)) -le 1 ] || fail "expected ${width} x ${height}"
  case $percent in
    100 | 200)
      python3 "$here/wine-screen.py" pictures "$screen" "$x" "$y" \
        "$atlases/atlas@$((percent / 100))x.png" $((percent / 100)) ||
        fail "the table is not drawn with the pictures of scale $((percent / 100))"
      ;;
    *)
      python3 "$here/wine-screen.py" smooth "$screen" "$x" "$y" "$atlases/atlas@2x.png" "$percent" ||
        fail "the table is not drawn smoothly from the double-size pictures at $percent %"
      ;;
  esac

  # A second launch hands over to this game and ends, with no window of its own.
  local second status=0
  timeout 60 wine "$exe" || status=$?
  [ "$status" -eq 0 ] || fail "a second launch ended with $status"
  second=$(titled "^${title}\$" | wc -l)
  [ "$second" -eq 1 ] || fail "$second windows after a second launch"
  note "a second launch ended at once, one window left"

  # A click on the shoe turns a card onto the store below it.
  local store=("$screen" $((x + 440 * percent / 100)) $((y + 150 * percent / 100))
    $((90 * percent / 100)) $((140 * percent / 100)))
  local shoe=($((480 * percent / 100)) $((98 * percent / 100)))
  local before after
  before=$(python3 "$here/wine-screen.py" digest "${store[@]}")
  # The card is on the screen within a fraction of a second, and is looked for for up to three.
  # Under Wine on a bare X server, now and then (5 times in some 260 here) the first click into a
  # game that has just come up turns nothing, though Wine's X driver has its press and release
  # at the right place; the next click turns the card. So one click more, said, before failing.
  local tries clicked waited
  for tries in 1 2; do
    xdotool mousemove --window "$win" "${shoe[@]}" click 1
    clicked=${EPOCHREALTIME/[.,]/}
    while :; do
      after=$(python3 "$here/wine-screen.py" digest "${store[@]}")
      waited=$(((${EPOCHREALTIME/[.,]/} - clicked) / 1000))
      [ "$before" = "$after" ] && [ "$waited" -lt 3000 ] || break
      sleep 0.05
    done
    [ "$before" = "$after" ] || break
    [ "$tries" -eq 1 ] || fail "a click on the shoe turned no card, nor did a second one"
    note "a click on the shoe turned no card in 3 s: clicking once more"
  done
  note "a click on the shoe turned a card, seen on the screen after $waited ms"
  xdotool mousemove --window "$win" "${shoe[@]}" click 1
  sleep 0.5
  quit "$win" "$pid" "$percent"
}

# Quits the game of window WIN and process PID through the menu: status 0.
quit() {
  local win=$1 pid=$2 percent=${3:-100} status=0
  # Menus draw black under Wine with Xvfb, but take keys: open "Игра", walk down to "Выход".
  xdotool mousemove --window "$win" $((15 * percent / 100)) $((8 * percent / 100)) click 1
  sleep 0.5
  xdotool key --clearmodifiers Down Down Return
  timeout 30 tail --pid="$pid" -f /dev/null || fail "still running after Выход"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exited with $status after Выход"
  note "quit through Выход with status 0"
}

# Two launches at once, as a double click that came twice: one game, the other launch ends.
launch_twice() {
  local exe=$1
  wine "$exe" &
  local a=$!
  wine "$exe" &
  local b=$!
  local win
  win=$(window_titled "^${title}\$") ||
    fail "no window titled $title"
  local ended= status=0 i
  for i in $(seq 60); do
    if ! kill -0 "$a" 2>/dev/null; then ended=$a; break; fi
    if ! kill -0 "$b" 2>/dev/null; then ended=$b; break; fi
    sleep 0.5
  done
  [ -n "$ended" ] || fail "both launches still run"
  wait "$ended" || status=$?
  [ "$status" -eq 0 ] || fail "the launch that handed over ended with $status"
  local count
  count=$(titled "^${title}\$" | wc -l)
  [ "$count" -eq 1 ] || fail "$count windows after two launches at once"
  note "two launches at once: one window, the other launch ended with status 0"
  quit "$win" $((a + b - ended))
}

# Where each mode puts the game, its Start-menu entry and its uninstall entry.
dir_of() { [ "$1" = AllUsers ] && echo "$programfiles/Mirkaz" || echo "$local_appdata/Programs/Mirkaz"; }
hive_of() { [ "$1" = AllUsers ] && echo HKLM || echo HKCU; }
shortcut_of() {
  local menu=$appdata
  [ "$1" = AllUsers ] && menu=$programdata
  echo "$menu/Microsoft/Windows/Start Menu/Programs/Mirkaz.lnk"
}
other_of() { [ "$1" = AllUsers ] && echo CurrentUser || echo AllUsers; }
entry() { wine reg query "$1\\$key" /v "$2" /reg:64 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ\s*//p'; }

# Installed for MODE, and for MODE alone.
installed() {
  local mode=$1 other
  other=$(other_of "$mode")
  [ -f "$(dir_of "$mode")/mirkaz.exe" ] || fail "no mirkaz.exe in $(dir_of "$mode") ($mode)"
  [ -f "$(shortcut_of "$mode")" ] || fail "no Start-menu entry $(shortcut_of "$mode")"
  [ ! -e "$(shortcut_of "$other")" ] || fail "a second Start-menu entry: $(shortcut_of "$other")"
  [ ! -e "$(dir_of "$other")" ] || fail "a second copy in $(dir_of "$other")"
  local hive uninstall location
  hive=$(hive_of "$mode")
  uninstall=$(entry "$hive" UninstallString)
  [ -n "$uninstall" ] || fail "no uninstall entry under $hive"
  location=$(entry "$hive" InstallLocation)
  [ "$(winepath -u "$location" 2>/dev/null)" = "$(dir_of "$mode")" ] ||
    fail "the entry's folder is $location"
  [ "$(entry "$hive" Publisher)" = "Mirkaz project" ] || fail "the entry names no publisher"
  ! wine reg query "$(hive_of "$other")\\$key" /reg:64 >/dev/null 2>&1 ||
    fail "a second uninstall entry under $(hive_of "$other")"
}

# Nothing of ours left anywhere.
gone() {
  local left registry
  left=$(diff <(echo "$files_before") <(files) || true)
  [ -z "$left" ] || fail "left behind after uninstalling ($1):"$'\n'"$left"
  registry=$(ours_in_registry)
  [ -z "$registry" ] || fail "registry lines naming us left behind ($1):"$'\n'"$registry"
}

install() {
  wine "$setup" /S "$@" || fail "the installer failed ($*)"
  wineserver -w
}

# The uninstaller copies itself away and runs from there; wineserver -w waits for it.
uninstall_silently() {
  wine "$(dir_of "$1")/uninstall.exe" /S || fail "the uninstaller failed ($1)"
  wineserver -w
}

# As a player runs it: started with nothing on its command line, Enter on its confirmation page
# ("Удалить"), then Enter on its last page ("Закрыть").
uninstall_as_player() {
  local dir
  dir=$(dir_of "$1")
  wine "$dir/uninstall.exe" &
  local pid=$! win
  win=$(window_titled "$uninstaller") || fail "no uninstaller window"
  sleep 1
  xdotool key --clearmodifiers Return
  local i
  for i in $(seq 60); do
    [ -e "$dir/mirkaz.exe" ] || break
    sleep 0.5
  done
  [ ! -e "$dir/mirkaz.exe" ] || fail "the uninstaller removed nothing ($1)"
  sleep 1
  for i in $(seq 10); do
    [ -n "$(titled "$uninstaller")" ] || break
    xdotool key --clearmodifiers Return
    sleep 1
  done
  [ -z "$(titled "$uninstaller")" ] ||
    fail "the uninstaller's window stays"
  wait "$pid" || true
  wineserver -w
}

# The uninstaller finds its mode the same way however it is started: each mode is taken away one
# way, the current user's by uninstall.exe /S, every user's as a player does.
for mode in CurrentUser AllUsers; do
  dir=$(dir_of "$mode")
  install "/$mode"
  installed "$mode"
  note "installed for $mode in $dir; uninstall entry: $(entry "$(hive_of "$mode")" UninstallString)"
  play "$dir/mirkaz.exe" 100
  [ "$mode" = AllUsers ] || launch_twice "$dir/mirkaz.exe"

  # Again, asking for the other mode: the same install, updated where it is.
  rm "$dir/mirkaz.exe"
  install "/$(other_of "$mode")"
  installed "$mode"
  note "installed again over the install for $mode, asking for $(other_of "$mode"): updated in place"

  if [ "$mode" = CurrentUser ]; then
    uninstall_silently "$mode"
    gone "$mode, uninstall.exe /S"
    note "uninstalled for $mode by uninstall.exe /S: no file, no registry key left"
  else
    uninstall_as_player "$mode"
    gone "$mode, as a player"
    note "uninstalled for $mode as a player does: no file, no registry key left"
  fi
done

# At 125 % and 200 %: Windows' scale, as Wine keeps it.
install /CurrentUser
for percent in 125 200; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * percent / 100)) \
    /f >/dev/null 2>&1
  wineserver -w
  play "$(dir_of CurrentUser)/mirkaz.exe" "$percent"
done
uninstall_silently CurrentUser
note "all checks passed"
