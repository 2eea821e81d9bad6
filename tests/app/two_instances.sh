#!/usr/bin/env bash
# Two games at once on one display: nothing is shared, both come up and paint. Run under xvfb-run.
set -uo pipefail
exe=$1
unset QT_QPA_PLATFORM
out1=$(mktemp) out2=$(mktemp)
trap 'rm -f "$out1" "$out2"' EXIT
MIRKAZ_FIRST_FRAME=1 timeout 30 "$exe" >"$out1" 2>/dev/null &
a=$!
MIRKAZ_FIRST_FRAME=1 timeout 30 "$exe" >"$out2" 2>/dev/null &
b=$!
wait $a; ra=$?
wait $b; rb=$?
echo "first: exit $ra, $(cat "$out1")"
echo "second: exit $rb, $(cat "$out2")"
[ $ra -eq 0 ] && [ $rb -eq 0 ] && grep -q first-frame-ms "$out1" && grep -q first-frame-ms "$out2"
