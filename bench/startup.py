#!/usr/bin/env python3
"""Start-up and memory of the game against an empty Qt main window, run alternately.

Usage: startup.py RUNS FLOOR GAME. Needs DISPLAY. Each run starts the program with
MIRKAZ_FIRST_FRAME set: it prints the time from launch to its first frame held by the X server,
then quits. Peak RSS comes from the kernel's accounting of the finished child.
"""
import os
import statistics
import subprocess
import sys
import time


def run_once(exe):
    env = dict(os.environ, MIRKAZ_FIRST_FRAME="1", MIRKAZ_LAUNCH_NS=str(time.monotonic_ns()))
    proc = subprocess.Popen([exe], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = proc.stdout.read().decode()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0 or "first-frame-ms" not in out:
        sys.exit(f"{exe} failed: exit {proc.returncode}, output {out!r}")
    return float(out.split()[1]), usage.ru_maxrss / 1024.0  # ms, MiB


def row(name, values, unit, floor=None, diff=False):
    med = statistics.median(values)
    ratio = ""
    if floor is not None:
        ratio = f"+{med - floor:.1f} {unit}" if diff else f"{med / floor:.2f}x"
    return f"| {name} | {med:.2f} {unit} | {min(values):.2f} | {max(values):.2f} | {len(values)} | {ratio} |"


def main():
    runs, floor_exe, game_exe = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    for exe in (floor_exe, game_exe):  # warm the page cache first
        run_once(exe)
    times = {floor_exe: [], game_exe: []}
    rss = {floor_exe: [], game_exe: []}
    for _ in range(runs):
        for exe in (floor_exe, game_exe):
            t, m = run_once(exe)
            times[exe].append(t)
            rss[exe].append(m)
            time.sleep(0.05)
    floor_t = statistics.median(times[floor_exe])
    floor_m = statistics.median(rss[floor_exe])
    print("| measure | median | min | max | runs | against the floor |")
    print("|---|---|---|---|---|---|")
    print(row("first frame, empty window", times[floor_exe], "ms"))
    print(row("first frame, Mirkaz", times[game_exe], "ms", floor_t))
    print(row("peak RSS, empty window", rss[floor_exe], "MiB"))
    print(row("peak RSS, Mirkaz", rss[game_exe], "MiB", floor_m, diff=True))


if __name__ == "__main__":
    main()
