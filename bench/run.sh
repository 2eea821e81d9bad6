#!/usr/bin/env bash
# Builds everything in Release and prints the figures: start-up and memory against two floor
# windows, watched from outside on a virtual X display; click-to-repaint latency of the real
# window; the core. Figures only: nothing here fails on a slow result.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/apt.sh
apt_need python3

build=${MIRKAZ_BENCH_DIR:-build-bench}
runs=${RUNS:-20}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRKAZ_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null

# One virtual display for every measurement, no window manager on either side.
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
unset QT_QPA_PLATFORM

echo "## Start-up to the settled first frame on the X server, and peak RSS ($runs alternating runs)"
python3 bench/startup.py "$runs" "$build/bench/first_frame_watch" \
  "empty window=$build/bench/empty_window" "chrome=$build/bench/chrome_window" \
  "Mirkaz=$build/src/app/mirkaz"

echo
echo "## Click to repaint on the real window (500 clicks)"
"$build/bench/click_latency" 500 2>/dev/null

echo
echo "## The core (Google Benchmark)"
"$build/bench/core_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E "_median|Benchmark"

echo
echo "## The solver behind the hint (2,000 deals and positions along played games)"
"$build/bench/solver_bench" 2000
