#!/usr/bin/env python3
"""Start-up and memory of the game against its floors, run in turn, watched from outside.

Usage: startup.py RUNS WATCHER NAME=PROGRAM... Needs DISPLAY. The watcher launches each program,
reports the time from the launch to the last change of the screen in its first frame and the
program's peak RSS at that moment, then ends it. The first program is the floor the others are
compared with; the chrome window (named "chrome") is the second, closer floor.
"""
import statistics
import subprocess
import sys
import time


def run_once(watcher, exe):
    out = subprocess.run([watcher, exe], capture_output=True, text=True)
    if out.returncode != 0 or not out.stdout.startswith("first-frame-ms "):
        sys.exit(f"{exe}: watcher exit {out.returncode}: {out.stdout!r} {out.stderr!r}")
    fields = out.stdout.split()
    return float(fields[1]), int(fields[3]) / 1024.0  # ms, MiB


def row(name, values, unit, floors, diff):
    med = statistics.median(values)
    against = []
    for floor_name, floor_values in floors:
        f = statistics.median(floor_values)
        against.append(f"{med - f:+.1f} {unit} on {floor_name}" if diff else f"{med / f:.2f}x {floor_name}")
    return (f"| {name} | {med:.1f} {unit} | {min(values):.1f} | {max(values):.1f} | {len(values)} "
            f"| {', '.join(against)} |")


def main():
    runs, watcher = int(sys.argv[1]), sys.argv[2]
    programs = [arg.split("=", 1) for arg in sys.argv[3:]]
    for _, exe in programs:  # warm the page cache first
        run_once(watcher, exe)
    times = {name: [] for name, _ in programs}
    rss = {name: [] for name, _ in programs}
    for _ in range(runs):
        for name, exe in programs:
            t, m = run_once(watcher, exe)
            times[name].append(t)
            rss[name].append(m)
            time.sleep(0.1)
    print("| measure | median | min | max | runs | against the floors |")
    print("|---|---|---|---|---|---|")
    for table, unit, diff in ((times, "ms", False), (rss, "MiB", True)):
        what = "first frame" if unit == "ms" else "peak RSS"
        for i, (name, _) in enumerate(programs):
            floors = [(f, table[f]) for f, _ in programs[:i]]
            print(row(f"{what}, {name}", table[name], unit, floors, diff))


if __name__ == "__main__":
    main()
