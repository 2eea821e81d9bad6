#!/usr/bin/env bash
# Without a display the program says so in one line and exits non-zero, with no crash: no display
# named, an X display that is not there, a Wayland session whose compositor is gone.
set -uo pipefail
exe=$1
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
cases=(
  "DISPLAY="
  "DISPLAY=:97"
  "DISPLAY= WAYLAND_DISPLAY=gone XDG_RUNTIME_DIR=$runtime XDG_SESSION_TYPE=wayland"
)
status=0
for vars in "${cases[@]}"; do
  # shellcheck disable=SC2086 # each case is a list of assignments
  out=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY $vars "$exe" 2>&1)
  rc=$?
  lines=$(printf '%s\n' "$out" | wc -l)
  echo "$vars: exit $rc, $lines line(s): $out"
  if [ "$rc" -eq 0 ] || [ "$rc" -ge 128 ] || [ "$lines" -ne 1 ] || [[ "$out" != *"нет дисплея"* ]]; then
    status=1
  fi
done
exit $status
