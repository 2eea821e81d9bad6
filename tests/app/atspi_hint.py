#!/usr/bin/python3
"""Plays the running game over the AT-SPI bus by the hint alone: H, hear the hint, Space, until won."""
import subprocess
import sys
import time

import pyatspi
from atspi_common import find_app, walk
from gi.repository import GLib

PROVED = "Подсказка, "
GUESS = "Подсказка без гарантии, "
LOST = "Этот расклад уже не сойдётся."
WON = "Поздравляем!!!"
BOXES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def wait_until(check, what, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = check()
        except Exception:
            found = None
        if found:
            return found
        time.sleep(0.02)
    sys.exit(f"timed out waiting for {what}")


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def open_box(app):
    """The text of a message box on screen and its OK button, or None."""
    for window in app:
        if window is None or window.getRole() not in BOXES:
            continue
        texts = [n.name for n in walk(window) if n.name]
        ok = [n for n in walk(window) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        if ok:
            return " ".join(texts), ok[0]
    return None


# Places as they gain the focus, in order: where a screen reader learns what to speak.
focused = []


def on_focus(event):
    if event.detail1:
        focused.append(event.source)


def hinted(table):
    """The place that last gained the focus, or the focused place when the hint named the place
    that had it already, if its name carries a hint."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)
    candidates = focused[-1:] or [p for p in table if p.getState().contains(pyatspi.STATE_FOCUSED)]
    for place in candidates:
        if place.name.startswith((PROVED, GUESS)):
            return place
    return None


app = find_app("mirkaz")
table = wait_until(lambda: next(n for n in walk(app) if n.name == "Стол"), "the table")
subprocess.run(["xdotool", "search", "--sync", "--name", "^Пасьянс", "windowfocus", "--sync"],
               check=True)
time.sleep(0.3)
pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

for deal in range(1, 11):
    steps = 0
    while True:
        focused.clear()
        key("h")
        place = wait_until(lambda: hinted(table) or open_box(app), "a hint or a box")
        if isinstance(place, tuple):
            text, ok = place
            ok.queryAction().doAction(0)
            if WON in text:
                print(f"deal {deal}: won by {steps} hints")
                print("all heard")
                sys.exit(0)
            assert steps == 0 and LOST in text, text
            print(f"deal {deal}: lost from the start")
            break
        if place.name.startswith(GUESS):
            assert steps == 0, f"a guess in the middle of a proved line: {place.name!r}"
            print(f"deal {deal}: only a guess ({place.name!r})")
            break
        if steps == 0:
            print(f"deal {deal}: first hint {place.name!r}")
        steps += 1
        assert steps < 2000, "no win after 2000 hints"
        key("space")
        wait_until(lambda: not place.name.startswith(PROVED), "the hint to be said no more")
    wait_until(lambda: open_box(app) is None, "the box to close")
    key("F2")
sys.exit("no deal in ten could be proved")
