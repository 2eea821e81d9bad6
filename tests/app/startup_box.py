#!/usr/bin/python3
"""A start-up failure of the Windows game, under Wine: the one line on standard error, the same
line in a message box (a windowed program's standard error reaches no one), and the exit status.
The failure is Qt finding no platform to run on, as when its platform plugin is missing.

Usage: startup_box.py GAME_EXE CLIENT_EXE RUN...  (run on an X display: xvfb-run)
"""
import os
import subprocess
import sys

game_exe, client_exe, run = sys.argv[1], sys.argv[2], sys.argv[3:]
TITLE = 'Пасьянс "Mirkaz"'

env = dict(os.environ, QT_QPA_PLATFORM="nowhere", WINEDEBUG="-all")
game = subprocess.Popen(run + [game_exe], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                        env=env)
box = subprocess.run(run + [client_exe, "--box", TITLE], capture_output=True, timeout=120,
                     env=dict(env, QT_QPA_PLATFORM=""))
err = game.communicate(timeout=60)[1].decode("utf-8", "replace")
status = game.returncode
said = box.stdout.decode("utf-8", "replace").splitlines()
lines = [line for line in err.splitlines() if line.startswith("mirkaz: ")]
texts = [line.split(" ", 2)[2] for line in said if line.startswith("in Static ")]
print(f"standard error: {lines}; the box: {said}; exit status {status}")
ok = (len(lines) == 1 and lines[0].startswith("mirkaz: нет дисплея") and lines[0] in texts
      and "closed" in said and status == 2)
if not ok:
    sys.exit("the start-up failure is not shown as it should be")
print("the start-up failure shown in a box and on standard error")
