#!/usr/bin/env bash
# The real program started under tight limits on its address space (ulimit -v) and its open
# files (ulimit -n), on a virtual X display. At every step, within 10 seconds, either a window
# that works (it shows the rules box on F1, closes it on Return and quits on Ctrl+Q with exit 0)
# or a clean exit: a non-zero status, no signal, and one line on standard error - the game's own
# Russian line naming the limit that was hit (memory or threads under -v, files under -n), or,
# below what the system's loader needs to bring the program in at all, the loader's line (exit
# 127) before any code of the game has run.
# Usage: xvfb-run -a startup_limits.sh MIRKAZ coarse|fine
set -uo pipefail
# The window titles are Cyrillic: the X tools must read them as UTF-8 whatever the locale.
export LC_ALL=C.UTF-8
exe=$1
mode=$2
title='^Пасьянс "Mirkaz"$'
rules='^Правила игры'
unset QT_QPA_PLATFORM
err=$(mktemp)
trap 'rm -f "$err"' EXIT

if [ "$mode" = fine ]; then
  steps=()
  for v in $(seq 300000 -5000 10000); do steps+=("v $v"); done
  for n in $(seq 3 32); do steps+=("n $n"); done
else
  steps=("v 400000" "v 200000" "v 150000" "v 120000" "v 100000" "v 80000" "v 60000" "v 20000"
         "n 3" "n 4" "n 6" "n 8" "n 12" "n 16" "n 20" "n 24" "n 32")
fi

# What the game's line must name for each limit.
declare -A cause=([v]='памят|поток' [n]='файл')

# Waits for the game's exit until the deadline and sets rc to its status, or leaves rc empty
# when it runs on. It runs in this shell, never in a command substitution: a subshell cannot
# reap the game, and bash's wait there answers -1 when the game ends while it waits.
exit_by() {
  local pid=$1 deadline=$2
  rc=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      rc=$?
      return
    fi
    sleep 0.05
  done
}

windows=0
clean=0
loader=0
failures=0
for step in "${steps[@]}"; do
  read -r limit value <<<"$step"
  start=$SECONDS
  deadline=$((start + 10))
  (
    ulimit "-$limit" "$value"
    exec "$exe"
  ) 2>"$err" &
  pid=$!
  verdict=""
  while [ -z "$verdict" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      rc=$?
      lines=$(wc -l <"$err")
      line=$(head -n 1 "$err")
      if [ "$rc" -ge 128 ]; then
        verdict="FAIL: signal $((rc - 128)): $line"
      elif [ "$rc" -eq 0 ]; then
        verdict="FAIL: exit 0 without a window"
      elif [ "$lines" -ne 1 ]; then
        verdict="FAIL: exit $rc with $lines lines: $(tr '\n' ' ' <"$err")"
      elif [[ "$line" == mirkaz:* ]] && [[ "$line" =~ ${cause[$limit]} ]]; then
        verdict="exit $rc: $line"
        clean=$((clean + 1))
      elif [ "$rc" -eq 127 ] && [[ "$line" == *"error while loading shared libraries"* ]]; then
        verdict="loader, exit 127: $line"
        loader=$((loader + 1))
      else
        verdict="FAIL: exit $rc: $line"
      fi
    elif win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) && [ -n "$win" ]; then
      # A window: it must answer.
      xdotool windowfocus --sync "$win" key F1 2>/dev/null
      box=""
      while [ -z "$box" ] && [ "$SECONDS" -lt "$deadline" ]; do
        box=$(xdotool search --onlyvisible --name "$rules" 2>/dev/null | head -n 1)
        sleep 0.05
      done
      if [ -z "$box" ]; then
        verdict="FAIL: a window, but no rules box on F1"
      else
        xdotool windowfocus --sync "$box" key Return 2>/dev/null
        while xdotool search --onlyvisible --name "$rules" >/dev/null 2>&1 &&
          [ "$SECONDS" -lt "$deadline" ]; do
          sleep 0.05
        done
        xdotool windowfocus --sync "$win" key ctrl+q 2>/dev/null
        exit_by "$pid" "$deadline"
        if [ "$rc" = 0 ]; then
          verdict="a window that works"
          windows=$((windows + 1))
        else
          verdict="FAIL: a window, but Ctrl+Q gave ${rc:-no exit}"
        fi
      fi
    elif [ "$SECONDS" -ge "$deadline" ]; then
      verdict="FAIL: neither a window nor an exit within 10 s"
    else
      sleep 0.05
    fi
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  [[ "$verdict" == FAIL* ]] && failures=$((failures + 1))
  echo "ulimit -$limit $value: $verdict ($((SECONDS - start)) s)"
done
echo "windows that work: $windows, clean exits: $clean, the loader's refusals: $loader, failed: $failures"
[ "$failures" -eq 0 ]
