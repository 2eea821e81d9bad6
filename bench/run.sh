#!/usr/bin/env bash
# Builds everything in Release and prints the figures: start-up and memory against an empty Qt
# main window, click-to-repaint latency of the real window, whole-process timings, and the core.
# Figures only: nothing here fails on a slow result.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if ! command -v hyperfine >/dev/null || [ ! -x /usr/bin/time ] || ! command -v python3 >/dev/null; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    hyperfine time python3
fi

build=${MIRKAZ_BENCH_DIR:-build-bench}
runs=${RUNS:-20}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRKAZ_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
floor=$build/bench/empty_window
game=$build/src/app/mirkaz

# One virtual display for every measurement, no window manager on either side.
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
unset QT_QPA_PLATFORM

echo "## Start-up to the first frame the X server holds, and peak RSS ($runs alternating runs)"
python3 bench/startup.py "$runs" "$floor" "$game"

echo
echo "## Whole process to its first frame (hyperfine, alternating, after a warm-up)"
MIRKAZ_FIRST_FRAME=1 hyperfine -N --warmup 3 --runs "$runs" --style basic \
  -n "empty window" "$floor" -n "Mirkaz" "$game" 2>&1 | grep -E "Time|Range|±|faster|empty window|Mirkaz" || true

echo
echo "## Peak RSS by /usr/bin/time -v (one run each)"
for exe in "$floor" "$game"; do
  kb=$(MIRKAZ_FIRST_FRAME=1 /usr/bin/time -v "$exe" 2>&1 >/dev/null | awk '/Maximum resident/ {print $6}')
  echo "$(basename "$exe"): $((kb / 1024)).$(((kb % 1024) * 10 / 1024)) MiB"
done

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
