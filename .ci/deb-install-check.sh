#!/usr/bin/env bash
# Inside a fresh minimal Debian root: installs the game's .deb with apt as a player would, checks
# that its files are where Debian keeps them and validate, starts it from its menu entry as an
# ordinary user on a virtual display, then purges it and looks for anything it left behind.
# Run through .ci/debian-root with the .deb beside this script in /work.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

debs=(/work/mirkaz_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one mirkaz .deb in /work"
deb=${debs[0]}
id=$(dpkg-deb -f "$deb" Package)

apt-get update -qq
# Recommends too: that is what a player's apt installs.
apt-get install -y -qq "$deb" >/dev/null
echo "[${SECONDS}s] installed $(dpkg-query -W -f='${Package} ${Version}' "$id")"
dpkg-query -L "$id" | sort >/tmp/files
game=/usr/games/mirkaz
[ -x "$game" ] || fail "$game is not there"

# Whatever apt pulled in must be enough: no library of the game or of Qt's X platform left out,
# checked before the tools below can bring in more.
for lib in "$game" /usr/lib/*/qt6/plugins/platforms/libqxcb.so; do
  [ -e "$lib" ] || fail "$lib is not there"
  if ldd "$lib" | grep 'not found'; then fail "$lib misses libraries"; fi
done

echo "[${SECONDS}s] libraries complete; installing the checking tools"
apt-get install -y -qq --no-install-recommends man-db desktop-file-utils appstream \
  xvfb xauth xdotool x11-utils >/dev/null

# The application id names the desktop file, the metainfo, the launchable and the icon alike.
metainfo=$(grep -x '/usr/share/metainfo/.*\.metainfo\.xml' /tmp/files) || fail "no metainfo installed"
app=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$metainfo" = "/usr/share/metainfo/$app.metainfo.xml" ] || fail "metainfo file $metainfo for id $app"
desktop=/usr/share/applications/$app.desktop
[ -f "$desktop" ] || fail "no desktop file $desktop"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app.desktop"
grep -qx "Icon=$app" "$desktop" || fail "the desktop file's icon is not $app"
for icon in /usr/share/icons/hicolor/scalable/apps/$app.svg /usr/share/icons/hicolor/{16x16,48x48,256x256}/apps/$app.png; do
  [ -f "$icon" ] || fail "no icon $icon"
done
grep -q "<binary>$(basename "$game")</binary>" "$metainfo" || fail "the metainfo does not provide the game"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
if grep -E '^[EW]:' <<<"$report"; then fail "appstreamcli reports the above"; fi

# Manual pages, English and Russian, found by man and rendered without a complaint.
[ "$(man -w mirkaz)" = /usr/share/man/man6/mirkaz.6.gz ] || fail "man -w: $(man -w mirkaz 2>&1)"
[ "$(man -L ru -w mirkaz)" = /usr/share/man/ru/man6/mirkaz.6.gz ] || fail "man -L ru -w"
for page in /usr/share/man/man6/mirkaz.6.gz /usr/share/man/ru/man6/mirkaz.6.gz; do
  complaints=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$complaints" ] || fail "$page: $complaints"
done

# The menu entry's command, run by an ordinary user whose login PATH holds /usr/games: a window
# of the class the entry names comes up, and Ctrl+Q closes it with status 0.
command=$(sed -n 's/^Exec=//p' "$desktop")
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$command" ] && [ -n "$wmclass" ] || fail "the desktop file lacks Exec or StartupWMClass"
useradd -m player
cat >/tmp/start.sh <<'START'
set -u
$1 &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --class "^$2\$" | head -n 1)
if [ -z "$win" ]; then
  echo "no window of class $2"
  kill "$pid"
  exit 1
fi
xwininfo -id "$win" | grep -E 'Map State|Width|Height'
xdotool windowfocus --sync "$win" key --clearmodifiers ctrl+q
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    echo "the game exited with $status"
    exit "$status"
  fi
  sleep 0.1
done
echo "the game still runs after Ctrl+Q"
kill "$pid"
exit 1
START
echo "[${SECONDS}s] files in place and valid; starting the menu entry's command: $command"
su -l player -c "xvfb-run -a bash /tmp/start.sh '$command' '$wmclass'" || fail "starting from the menu entry"

# Purged, nothing of it may remain: none of its files, nothing named after it, no mention of it
# under /usr/share or /etc, and man finds no page. (man-db's own index keeps stale entries until
# its daily run purges them: that is man-db's bookkeeping, not ours.)
apt-get purge -y -qq "$id" >/dev/null
if dpkg-query -W -f='${Status}\n' "$id" 2>/dev/null | grep -q installed; then fail "$id is still installed"; fi
while IFS= read -r f; do
  [ "$f" = /. ] && continue
  if [ -e "$f" ] && [ ! -d "$f" ]; then fail "$f remains"; fi
  if [ -d "$f" ] && [ -z "$(dpkg -S "$f" 2>/dev/null)" ]; then fail "folder $f remains"; fi
done </tmp/files
left=$(find / -xdev -path /work -prune -o -iname "*mirkaz*" -print -o -iname "*$app*" -print)
[ -z "$left" ] || fail "left behind: $left"
mentions=$(grep -rlis -e mirkaz /usr/share /etc 2>/dev/null || true)
[ -z "$mentions" ] || fail "still mentioned in: $mentions"
if man -w mirkaz 2>/dev/null; then fail "man still finds a page"; fi
echo "[${SECONDS}s] installed, checked, started and purged without a trace"
