#!/usr/bin/python3
"""A start-up failure of the Windows game, under Wine, as a player meets it: the game's folder, as
the zip holds it, with its platform plugin missing or broken. Every box that shows is read as it
shows, and closed; there must be one, the game's, whose text is the one line on standard error,
and the game then ends with status 2.

Usage: startup_box.py GAME_EXE FOLDER CLIENT_EXE RUN...  (FOLDER: the portable folder that
./scripts/windows.sh puts together, given GAME_EXE as just built; run on an X display: xvfb-run)
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_session import Lines, Session  # noqa: E402

game_exe, folder, client_exe, run = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
TITLE = 'Пасьянс "Mirkaz"'
if not os.path.isfile(os.path.join(folder, "platforms", "qwindows.dll")):
    sys.exit(f"no game folder in {folder}: ./scripts/windows.sh puts it together")


def missing(plugin):
    os.remove(plugin)


def broken(plugin):
    # Cut short, as an unpacking stopped half way leaves it.
    with open(plugin, "r+b") as f:
        f.truncate(os.path.getsize(plugin) // 3)


session = Session(run)
failures = []
for number, (what, spoil) in enumerate([("missing", missing), ("broken", broken)]):
    here = session.path(f"game{number}")
    shutil.copytree(folder, here)
    shutil.copy(game_exe, os.path.join(here, "mirkaz.exe"))
    spoil(os.path.join(here, "platforms", "qwindows.dll"))

    client = session.start([client_exe, "--boxes"], f"boxes{number}", stdin=True)
    boxes = Lines(session.path(f"boxes{number}.out"), client)
    boxes.until("ready")
    # Started as a player starts it: nothing but Wine, no folder of Qt's or the compiler's.
    game = session.start([os.path.join(here, "mirkaz.exe")], f"game{number}", run=["wine"])
    status = game.wait(timeout=120)
    client.stdin.write(b"quit\n")
    client.stdin.flush()
    said = boxes.until("end")
    client.wait(timeout=30)

    with open(session.path(f"game{number}.err"), encoding="utf-8", errors="replace") as f:
        lines = [line.rstrip("\r\n") for line in f if line.startswith("mirkaz: ")]
    shown = [line for line in said if line.startswith("box ")]
    texts = [line.split(" ", 2)[2] for line in said if line.startswith("in Static ")]
    ok = (shown == [f"box {TITLE}"] and len(lines) == 1 and lines[0] in texts
          and lines[0].startswith("mirkaz: не удаётся открыть окно игры - файл "
                                  "platforms\\qwindows.dll в папке игры отсутствует или повреждён")
          and "Установите игру заново" in lines[0] and "closed" in said and status == 2)
    print(f"{'ok  ' if ok else 'FAIL'} the platform plugin {what}: standard error {lines}; "
          f"the boxes: {said}; exit status {status}")
    if not ok:
        failures.append(what)

session.end()
if failures:
    sys.exit("the start-up failure is not shown as it should be: " + ", ".join(failures))
print("the start-up failure shown in one box of the game's and on standard error")
