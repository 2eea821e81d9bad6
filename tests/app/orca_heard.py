#!/usr/bin/python3
"""Plays the game with Orca listening and checks what it says, word for word.

Run by orca_test.sh, which has Orca write every utterance to a file. First a table of keys, each
with exactly what is heard after it; then a whole deal played by H and Space alone, where every
H must be heard as a hint and every Space as what it did, up to the win box.
"""
import gettext
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

exe, heard_file = sys.argv[1], sys.argv[2]
SEED = "2"  # proved winnable; its opening is laid out in the comments below


class Speech:
    """What Orca has said, utterance by utterance."""

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def _all(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        # A full stop or a space at the end is not heard; Orca adds one in some releases only.
        return [u.replace("\n", " ").rstrip(". ") for u in text.split("\n----\n")][:-1]

    def new(self):
        said = self._all()
        fresh, self.seen = said[self.seen:], len(said)
        return fresh

    def after(self, key, settle, first=5.0, count=1):
        """Presses key and returns what is said until count utterances have come (within first
        seconds) and speech has then stopped for settle seconds; with no key, what was said since
        the last call as well."""
        said = []
        if key:
            self.new()
            subprocess.run(["xdotool", "key", key], check=True)
        else:
            said = self.new()
        start = time.time()
        end = start + (settle if len(said) >= count else first)
        while time.time() < end:
            fresh = self.new()
            if fresh:
                said += fresh
                # Under load the parts of one answer may come apart: the wait for the expected
                # number of them is long, the one for anything more short.
                end = time.time() + settle if len(said) >= count else start + first
            time.sleep(0.01)
        return said


speech = Speech(heard_file)
# Orca greets first: then it is listening.
end = time.time() + 30
while not speech.new():
    if time.time() > end:
        sys.exit("Orca said nothing in 30 s")
    time.sleep(0.1)

game = subprocess.Popen([exe, SEED], stderr=subprocess.DEVNULL)
# As a player's click on it would, the window manager makes the window the active one.
subprocess.run(["xdotool", "search", "--sync", "--name", "^Пасьянс", "windowactivate", "--sync"],
               check=True)
failures = []


def same(got, expected):
    """Each utterance as expected: our words exactly; Orca's own words, matched by a pattern."""
    return len(got) == len(expected) and all(
        e.match(g) if isinstance(e, re.Pattern) else g == e for g, e in zip(got, expected))


def check(what, key, expected, settle=0.4):
    got = speech.after(key, settle, first=10.0, count=len(expected))
    ok = same(got, expected)
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {key or '(start)'} -> {got}")
    if not ok:
        print(f"     expected {expected}")
        failures.append(what)


# Orca's own words: the roles as the accessibility library names them in Russian; the window's
# title, and the table when the focus comes back to it, alone or followed by the role, as the
# release has it.
roles = gettext.translation("at-spi2-core", languages=["ru"], fallback=True)


def role(r):
    return roles.gettext(Atspi.role_get_name(r))


BUTTON = " " + role(Atspi.Role.PUSH_BUTTON)
TABLE = re.compile("Стол( " + re.escape(role(Atspi.Role.PANEL)) + ")?$")
TITLE = re.compile(r"Пасьянс +кавычка Mirkaz кавычка( +" + re.escape(role(Atspi.Role.FRAME)) + ")?$")
print(f"     Orca's roles: {BUTTON.strip()!r}, {TABLE.pattern!r}")

# Deal 2: reserve 5 holds the diamonds ace, the store the clubs nine, the shoe starts with the
# diamonds two and the hearts seven; base pile 4 is a diamonds king.
cases = [
    ("the game starts: the framed place", None, [TITLE, TABLE, "Колода, карты есть" + BUTTON]),
    ("Space on the shoe: the card turned", "space", ["двойка бубен"]),
    ("an arrow", "Down", ["Склад, двойка бубен" + BUTTON]),
    ("Space on the store: the card picked, once", "space", ["Выбрано, двойка бубен"]),
    ("the pick is not said again", "Left", ["Резерв 6, четвёрка пик" + BUTTON]),
    (None, "Left", ["Основание 5, король бубен" + BUTTON]),
    ("Space on a base pile where the card does not fit", "space", ["Не подходит, выбор снят"]),
    (None, "Up", ["Основание 3, король пик" + BUTTON]),
    (None, "Right", ["Резерв 5, туз бубен" + BUTTON]),
    ("Space on a reserve card: the card picked", "space", ["Выбрано, туз бубен"]),
    (None, "Left", ["Основание 3, король пик" + BUTTON]),
    (None, "Left", ["Основание 2, туз червей" + BUTTON]),
    (None, "Down", ["Мирказ, король червей" + BUTTON]),
    (None, "Left", ["Основание 4, король бубен" + BUTTON]),
    ("Space on a base pile: where the card went, what is left",
     "space", ["туз бубен на основание 4. Резерв 5, пусто"]),
    (None, "Right", ["Мирказ, король червей" + BUTTON]),
    (None, "Right", ["Основание 5, король бубен" + BUTTON]),
    (None, "Right", ["Резерв 6, четвёрка пик" + BUTTON]),
    (None, "Right", ["Склад, двойка бубен" + BUTTON]),
    (None, "space", ["Выбрано, двойка бубен"]),
    (None, "Left", ["Резерв 6, четвёрка пик" + BUTTON]),
    (None, "Up", ["Резерв 5, пусто" + BUTTON]),
    ("Enter on an empty reserve place: the store card parked",
     "Return", ["двойка бубен в резерв 5. Склад, девятка треф"]),
    (None, "Right", ["Колода, карты есть" + BUTTON]),
    (None, "space", ["семёрка червей"]),
    ("Ctrl+Z: what Undo took back", "ctrl+z", ["Отмена, семёрка червей. Склад, девятка треф"]),
    ("H: the hint moves the frame", "h", ["Подсказка, Резерв 5, двойка бубен" + BUTTON]),
    ("H on the framed place: the hint again", "h", ["Подсказка, Резерв 5, двойка бубен"]),
    ("the hint is not said again", "Left", ["Основание 3, король пик" + BUTTON]),
    (None, "Left", ["Основание 2, туз червей" + BUTTON]),
    (None, "Down", ["Мирказ, король червей" + BUTTON]),
]
for what, key, expected in cases:
    check(what or "", key, expected)

# The Mirkaz refuses: the box is read as it opens, down to its button (the Orca beside Qt 6.8
# reads its text only when the label already shows, which it sometimes does not yet), and Enter
# closing it brings back the window and then the framed place.
box = speech.after("space", 0.6, count=2)
print(f"     the refusal box: {box}")
if sum("На мирказа ничего класть нельзя" in u for u in box) > 1 or not box or \
        not box[-1].startswith("ОК" + BUTTON):
    failures.append("the refusal box")
check("Enter closing a box: the framed place", "Return",
      [TITLE, TABLE, "Мирказ, король червей" + BUTTON])
check("F2: the new deal and the framed place", "F2", ["Новая игра. Мирказ, король червей"])

# The next deal, always the same one after these keys, played by the hint alone. Each key is
# answered by one utterance: the wait after it is short, since anything more would be heard
# before the next key's answer and fail it.
CARD = r"[а-яё]+ (треф|бубен|червей|пик)"
OUTCOME = re.compile(rf"(Выбрано, {CARD}|Пересдача|{CARD}( на основание [1-8]| в резерв [1-8])?)"
                     r"([.] .+)?$")
RUN_OUT = re.compile(rf"{CARD}[.] Осталось раздач 2[.] Щёлкните на колоде для пересдачи$")
start = time.time()
steps, run_outs, won = 0, 0, False
recent = []
while steps < 1000 and not won:
    hint = speech.after("h", 0.05)
    if len(hint) != 1 or not hint[0].startswith("Подсказка, "):
        failures.append(f"hint {steps}: {hint}")
        print(f"FAIL hint {steps}: {hint}")
        break
    done = speech.after("space", 0.05)
    steps += 1
    recent = (recent + [(hint, done)])[-4:]
    if not done or not OUTCOME.match(done[0]):
        done += speech.after(None, 1.0, first=1.0)  # a box is read in several parts
        if done and done[-1].startswith("ОК" + BUTTON):
            # The win box: closed, it leaves the news of the next deal, then the framed place.
            after = speech.after("Return", 0.6, first=10.0, count=4)
            won = any(u.startswith("Новая игра. Осталось раздач 3") for u in after)
            print(f"{'ok  ' if won else 'FAIL'} the win box after {steps} moves: {done}, "
                  f"then Enter: {after}")
            break
        failures.append(f"space {steps} after {hint}: {done}")
        print(f"FAIL space {steps} after {hint}: {done}; before it: {recent[:-1]}")
        break
    run_outs += sum(1 for u in done if RUN_OUT.match(u))
    if len(done) != 1:
        failures.append(f"space {steps}: more than the outcome: {done}")
        print(f"FAIL space {steps}: {done}")
        break
print(f"     {steps} moves by hint in {time.time() - start:.0f} s")
if not won:
    failures.append("no win box")
if run_outs != 1:
    failures.append(f"the first run-out of the shoe heard {run_outs} times, not once")

game.terminate()
game.wait()
if failures:
    sys.exit("not heard as it should be: " + "; ".join(failures))
print("all heard")
