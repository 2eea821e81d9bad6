#!/usr/bin/env bash
# Without a display the program says so in one line and exits non-zero, with no crash.
set -uo pipefail
exe=$1
status=0
for display in "" ":97"; do
  out=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" "$exe" 2>&1)
  rc=$?
  lines=$(printf '%s\n' "$out" | wc -l)
  echo "DISPLAY='$display': exit $rc, $lines line(s): $out"
  if [ "$rc" -eq 0 ] || [ "$rc" -ge 128 ] || [ "$lines" -ne 1 ] || [[ "$out" != *"нет дисплея"* ]]; then
    status=1
  fi
done
exit $status
