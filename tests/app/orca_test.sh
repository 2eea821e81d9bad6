#!/usr/bin/env bash
# The game heard through the real screen reader. Run under xvfb-run: brings up a session bus, the
# accessibility bus, a window manager, speech-dispatcher with an output module that writes each
# utterance to a file instead of a sound card, and Orca in Russian with its own settings; then
# orca_heard.py starts the game on a fixed deal, presses keys and checks what was said.
# Usage: orca_test.sh FIXED_DEAL_EXE
set -euo pipefail
export LC_ALL=C.UTF-8
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
# Orca will not start while another Orca of the same user runs anywhere on the machine (a
# player's own screen reader, another run of this test), and this test must not replace that one.
# As root, the test runs in a process namespace of its own, where its Orca sees no other, and all
# it started ends with it; without root, it is skipped while another Orca runs.
if [ -z "${MIRKAZ_ORCA_ALONE:-}" ]; then
  if [ "$(id -u)" -eq 0 ] && unshare --pid --fork --mount-proc true 2>/dev/null; then
    # The namespace's first process, which inherits every orphan there, is a shell that reaps
    # them quietly; the namespace ends with it, and it with the test's runner.
    MIRKAZ_ORCA_ALONE=1 exec unshare --pid --fork --kill-child --mount-proc \
      bash -c '"$@"; exit $?' orca_test.sh "$0" "$@"
  fi
  if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "skipped: another Orca of this user is running, and only as root can this test run its own beside it"
    exit 77
  fi
fi
if [ -z "${MIRKAZ_IN_SESSION:-}" ]; then
  MIRKAZ_IN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
unset QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# A home of its own: the settings of speech-dispatcher and Orca, and the file of what was said.
top=$(mktemp -d)
export HOME=$top/home XDG_CONFIG_HOME=$top/config XDG_DATA_HOME=$top/data XDG_CACHE_HOME=$top/cache
export XDG_RUNTIME_DIR=$top/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR" "$top/orca"
chmod 700 "$XDG_RUNTIME_DIR"
heard=$top/heard.txt
: >"$heard"

# Punctuation is spelled out by speech-dispatcher's symbol tables, as for any synthesizer; a
# "----" line ends each utterance, since one may hold line breaks.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
LogLevel 2
LogDir "$top"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "ru"
CONF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/file.conf" <<CONF
GenericExecuteSynth "echo \'\$DATA\' >> $heard; echo ---- >> $heard"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "ru" "MALE1" "ru"
GenericDelimiters "~"
GenericMaxChunkLength 100000
CONF

# Orca as a Russian user has it: a Russian voice, everything else as it comes, key echo aside
# (it would only repeat each key's name).
/usr/bin/python3 - "$top/orca" <<'PY'
import json, sys
voice = {"established": False, "family": {"name": "ru", "lang": "ru", "dialect": "", "variant": None}}
voices = {kind: voice for kind in ("default", "uppercase", "hyperlink", "system")}
profile = {"profile": ["Default", "default"], "enableKeyEcho": False, "voices": voices}
prefs = {"general": {}, "pronunciations": {}, "keybindings": {}, "profiles": {"default": profile}}
with open(sys.argv[1] + "/user-settings.conf", "w") as f:
    json.dump(prefs, f)
PY

# Orca and the roles it speaks in Russian: a Russian locale, built here, where no root is needed.
mkdir -p "$top/locale"
localedef -i ru_RU -f UTF-8 "$top/locale/ru_RU.UTF-8" >/dev/null 2>&1 || [ -d "$top/locale/ru_RU.UTF-8" ]
russian=(env LOCPATH="$top/locale" LC_ALL=ru_RU.UTF-8 LANGUAGE=ru)

pids=()
cleanup() {
  local spd=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid
  [ -f "$spd" ] && pids+=("$(cat "$spd")")
  kill "${pids[@]}" 2>/dev/null || true
  sleep 0.5
  kill -9 "${pids[@]}" 2>/dev/null || true
  rm -rf "$top"
}
trap cleanup EXIT

# Disowned: their end, forced if need be, is no news for this script to report.
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!) && disown
matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
pids+=($!) && disown
debug=()
[ -n "${MIRKAZ_ORCA_DEBUG:-}" ] && debug=(--debug-file "$MIRKAZ_ORCA_DEBUG")
"${russian[@]}" orca -u "$top/orca" "${debug[@]}" >"$top/orca.log" 2>&1 &
pids+=($!) && disown

status=0
timeout "${MIRKAZ_ORCA_TIMEOUT:-1000}" "${russian[@]}" /usr/bin/python3 "$here/orca_heard.py" "$exe" "$heard" ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "--- Orca's output"; tail -n 20 "$top/orca.log"
fi
exit "$status"
