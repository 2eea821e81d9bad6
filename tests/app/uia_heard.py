#!/usr/bin/python3
"""Plays the Windows game under Wine with a UI Automation client listening, and checks what a
screen reader is told, word for word.

Usage: uia_heard.py GAME_EXE CLIENT_EXE RUN...  (RUN: the command that runs a Windows program,
windows/wine-run with its DLL folders). Run on an X display (xvfb-run).

The client (mirkaz_uia_client) asks for the window's element as a screen reader does, lists the
places of the table, reports every focus change and notification it is handed, and tells the
focused element when asked. Wine 10 hands no notification to a client (it has no IUIAutomation5):
its UiaRaiseNotificationEvent only logs its arguments on the fixme channel, so there the game's
news is read from that log, each text checked exactly (Wine keeps up to about 55 Cyrillic letters
of a text; a longer one is checked as far as the log shows it, and the count is printed). First a
table of keys, each with exactly what a client is told after it, as in the Linux Orca test; then
a whole deal played by H and Space alone, every key answered, to the win box.
"""
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time

game_exe, client_exe, run = sys.argv[1], sys.argv[2], sys.argv[3:]
SEED = "2"  # proved winnable; its opening is laid out in the comments below
TITLE = 'Пасьянс "Mirkaz"'
SPOKEN_TITLE = "Пасьянс Mirkaz"  # the window's name: its title without the signs read aloud

env = dict(os.environ)
env.pop("QT_QPA_PLATFORM", None)  # the real Windows platform
workdir = tempfile.mkdtemp()
log_path = os.path.join(workdir, "game.log")
# The uiautomation channel's fixme lines only: where UiaRaiseNotificationEvent writes its text.
game = subprocess.Popen(run + [game_exe, SEED], stdout=subprocess.DEVNULL,
                        stderr=open(log_path, "w"),
                        env=dict(env, WINEDEBUG="-all,fixme+uiautomation"))
client = subprocess.Popen(run + [client_exe, TITLE], stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE, env=dict(env, WINEDEBUG="-all"))
lines = queue.Queue()


def read_client():
    for raw in client.stdout:
        lines.put(raw.decode("utf-8", "replace").rstrip("\r\n"))
    lines.put(None)


threading.Thread(target=read_client, daemon=True).start()


def command(text):
    client.stdin.write((text + "\n").encode())
    client.stdin.flush()


def answer(first_word, timeout=60.0):
    """The client's lines up to and including the first that starts with first_word; the events
    among them are kept for what is heard."""
    end = time.time() + timeout
    got = []
    while time.time() < end:
        try:
            line = lines.get(timeout=0.05)
        except queue.Empty:
            continue
        if line is None:
            sys.exit(f"the UI Automation client stopped; it said: {got}")
        if line.startswith("event "):
            events.append(line)
            continue
        got.append(line)
        if line.startswith(first_word) or line.startswith("error"):
            return got
    sys.exit(f"no '{first_word}' from the UI Automation client in {timeout} s: {got}")


events = []  # the client's event lines not yet taken
NOTE = re.compile(r'UiaRaiseNotificationEvent \((\w+), (\d+), (\d+), (L".*"(?:\.\.\.)?), '
                  r'(L".*"(?:\.\.\.)?)\): stub$')


def unescape(logged):
    """Wine's debug form of a text: L"..." with \\XXXX for each character beyond ASCII, and ...
    after it when cut short."""
    cut = logged.endswith("...")
    body = logged[2:-4] if cut else logged[2:-1]
    text = re.sub(r"\\x?([0-9a-f]{4})|\\(.)",
                  lambda m: chr(int(m.group(1), 16)) if m.group(1) else
                  {"n": "\n", "r": "\r", "t": "\t"}.get(m.group(2), m.group(2)), body)
    return text, cut


def place_of(focus):
    """Which place a focused element is: its role and the name's first part, without the hint's
    words before it."""
    return re.sub(r"^button Подсказка( без гарантии)?, ", "button ", focus).split(",")[0]


class Heard:
    """What a screen reader is told: the focus as it moves (the place's name and role) and the
    news. The news comes as the client's notification events where Wine hands them on, from
    Wine's log otherwise. Where Wine hands on no focus event, the focus is asked for after each
    key, and a move of it counts as an event would."""

    def __init__(self, notes_to_client, focus):
        self.notes_to_client = notes_to_client
        self.focus_events = None  # not known until the focus first moves
        self.focused = focus
        self.log_seen = 0
        self.cut = 0

    def notes(self):
        if self.notes_to_client:
            return []
        with open(log_path, encoding="utf-8", errors="replace") as f:
            found = [m for m in map(NOTE.search, f.read().splitlines()) if m]
        fresh, self.log_seen = found[self.log_seen:], len(found)
        out = []
        for m in fresh:
            said, cut = unescape(m.group(4))
            out.append(("news", said + ("…" if cut else "")))
        return out

    def events(self):
        while True:
            try:
                line = lines.get_nowait()
            except queue.Empty:
                break
            if line is None:
                sys.exit("the UI Automation client stopped")
            events.append(line)
        out = []
        for line in events:
            if line.startswith("event focus "):
                out.append(("focus", line[len("event focus "):]))
            elif line.startswith("event notification ") and self.notes_to_client:
                out.append(("news", line.split(" -> ", 1)[1]))
        events.clear()
        return out

    def after(self, key, settle, count=1, first=10.0):
        """Presses key (through the client, as a keyboard would) and returns what is told until
        count items have come (within first seconds) and nothing more for settle seconds."""
        self.events()
        self.notes()
        if key:
            command("key " + key)
            answer("sent")
        said = []
        end = time.time() + first
        poll = 0.0
        while time.time() < end:
            fresh = self.events() + self.notes()
            if self.focus_events is False and time.time() >= poll:
                poll = time.time() + 0.1
                fresh = self.moved() + fresh
            said += fresh
            if len(said) >= count and (fresh or end > time.time() + settle):
                end = time.time() + settle
            time.sleep(0.02)
        if self.focus_events is None:
            now = focused()
            if place_of(now) != place_of(self.focused):
                # The first move of the focus tells whether Wine hands its events on.
                self.focus_events = any(kind == "focus" for kind, _ in said)
                if not self.focus_events:
                    print("     Wine hands the client no focus event: the focus is asked for "
                          "after each key, and each move of it counts as one")
                    said.insert(0, ("focus", now))
            self.focused = now
        elif self.focus_events is False:
            said = self.moved() + said
        else:
            self.focused = focused()
        return said

    def moved(self):
        """The focus as an item, if it has come to another place since last asked."""
        now = focused()
        was, self.focused = self.focused, now
        return [("focus", now)] if place_of(now) != place_of(was) else []


B = " (button)"
listening = answer("ready")
print(f"     {listening[0]}")
failures = []


def focused():
    command("focus")
    return answer("focused")[-1][len("focused "):]


def spoken(items):
    """The items as a screen reader speaks them: a focused place by name and role, news as it
    is."""
    out = []
    for kind, text in items:
        role, _, name = text.partition(" ")
        out.append(f"{name} ({role})" if kind == "focus" else text)
    return out


def fits(got, expected):
    """News from Wine's log is the whole text, or, marked …, as much of it as Wine logs."""
    if isinstance(expected, re.Pattern):
        return bool(expected.match(got.rstrip("…")))
    if got.endswith("…") and not expected.endswith(")"):
        heard.cut += 1
        return len(got) > 40 and expected.startswith(got[:-1])
    return got == expected


def check(what, key, expected, place=None, settle=0.5):
    """expected: what is told after key, in order: "NAME (button)" for the focus coming to a
    place, plain text for news; place: the focused element after it, where a move has changed
    the framed place's name."""
    said = spoken(heard.after(key, settle, count=len(expected)))
    focus = [e for e in expected if e.endswith(B)]
    if place is None and focus:
        place = "button " + focus[-1][:-len(B)]
    if place is not None:
        current["focus"] = place
    ok = len(said) == len(expected) and all(map(fits, said, expected)) and \
        heard.focused == current["focus"]
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {key or '(start)'} -> {said}; "
          f"focused: {heard.focused}")
    if not ok:
        print(f"     expected {expected}, focused {current['focus']}")
        failures.append(what or key)


# Start-up: the window's element, the places under the table with their names and roles, the
# focused place.
command("tree")
tree = answer("end")
# The children of the pane named as the table, listed after it.
places, under = [], None
for t in tree:
    if t.startswith("table "):
        under = t
    elif t.startswith("place ") and under == "table pane Стол":
        places.append(t[len("place "):])
PLACE = re.compile(r"button (Колода|Склад|Мирказ|Основание [1-8]|Резерв [1-8]), .+$")
window_ok = tree[0] == f"window window {SPOKEN_TITLE}" and any(t == "table pane Стол" for t in tree)
places_ok = len(places) == 19 and all(PLACE.match(p) for p in places) and all(
    p in places for p in ["button Колода, 86 карт, раздача 1 из 3", "button Резерв 5, туз бубен",
                          "button Основание 4, король бубен", "button Мирказ, король червей"])
print(f"{'ok  ' if window_ok and places_ok else 'FAIL'} the window and its places: {tree}")
if not (window_ok and places_ok):
    failures.append("the window and its places")
current = {"focus": "button Колода, 86 карт, раздача 1 из 3"}
start_focus = focused()
heard = Heard("notifications 0x00000000" in listening[0], start_focus)
print(f"{'ok  ' if start_focus == current['focus'] else 'FAIL'} the framed place at start-up: "
      f"{start_focus}")
if start_focus != current["focus"]:
    failures.append("the framed place at start-up")

# Deal 2: reserve 5 holds the diamonds ace, the store the clubs nine, the shoe starts with the
# diamonds two and the hearts seven; base pile 4 is a diamonds king. The same keys and words as
# the Linux screen reader test.
cases = [
    ("Space on the shoe: the card turned", "space", ["двойка бубен"]),
    ("an arrow", "down", ["Склад, двойка бубен" + B]),
    ("Space on the store: the card picked, once", "space", ["Выбрано, двойка бубен"]),
    ("the pick is not said again", "left", ["Резерв 6, четвёрка пик" + B]),
    (None, "left", ["Основание 5, король бубен" + B]),
    ("Space on a base pile where the card does not fit", "space", ["Не подходит, выбор снят"]),
    (None, "up", ["Основание 3, король пик" + B]),
    (None, "right", ["Резерв 5, туз бубен" + B]),
    ("Space on a reserve card: the card picked", "space", ["Выбрано, туз бубен"]),
    (None, "left", ["Основание 3, король пик" + B]),
    (None, "left", ["Основание 2, туз червей" + B]),
    (None, "down", ["Мирказ, король червей" + B]),
    (None, "left", ["Основание 4, король бубен" + B]),
    ("Space on a base pile: where the card went, what is left",
     "space", ["туз бубен на основание 4. Резерв 5, пусто"], "button Основание 4, туз бубен"),
    (None, "right", ["Мирказ, король червей" + B]),
    (None, "right", ["Основание 5, король бубен" + B]),
    (None, "right", ["Резерв 6, четвёрка пик" + B]),
    (None, "right", ["Склад, двойка бубен" + B]),
    (None, "space", ["Выбрано, двойка бубен"]),
    (None, "left", ["Резерв 6, четвёрка пик" + B]),
    (None, "up", ["Резерв 5, пусто" + B]),
    ("Enter on an empty reserve place: the store card parked",
     "enter", ["двойка бубен в резерв 5. Склад, девятка треф"], "button Резерв 5, двойка бубен"),
    ("the shoe: its cards and the pass", "right", ["Колода, 85 карт, раздача 1 из 3" + B]),
    (None, "space", ["семёрка червей"]),
    ("Ctrl+Z: what Undo took back", "ctrl+z", ["Отмена, семёрка червей. Склад, девятка треф"]),
    ("H: the hint moves the frame", "h", ["Подсказка, Резерв 5, двойка бубен" + B]),
    ("H on the framed place: the hint again", "h", ["Подсказка, Резерв 5, двойка бубен"]),
    ("the hint is not said again", "left", ["Основание 3, король пик" + B]),
    (None, "left", ["Основание 2, туз червей" + B]),
    (None, "down", ["Мирказ, король червей" + B]),
]
for what, key, expected, *place in cases:
    check(what or "", key, expected, *place)

# The Mirkaz refuses: the box takes the focus on its button, and holds the refusal's text; Enter
# closing it gives the focus back to the framed place.
got = heard.after("space", 0.8, count=1)
command("box")
box = answer("end")
said = spoken(got)
box_ok = said and said[-1] == "ОК" + B and any(
    "На мирказа ничего класть нельзя" in line for line in box) and box[0].startswith("box window")
print(f"{'ok  ' if box_ok else 'FAIL'} the refusal box: {said}; {box}")
if not box_ok:
    failures.append("the refusal box")
# The table takes the focus back first, then its framed place; asked for, the focus is the place.
check("Enter closing a box: the framed place", "enter",
      (["Стол (pane)"] if heard.focus_events else []) + ["Мирказ, король червей" + B])
check("F2: the new deal and the framed place", "f2", ["Новая игра. Мирказ, король червей"])

# The next deal, always the same one after these keys, played by the hint alone; every key is
# answered by one item.
CARD = r"[а-яё]+ (треф|бубен|червей|пик)"
OUTCOME = re.compile(rf"(Выбрано, {CARD}|Пересдача|{CARD}( на основание [1-8]| в резерв [1-8])?)"
                     r"([.] .+)?$")
HINT = re.compile(r"Подсказка, (Колода|Склад|Основание [1-8]|Резерв [1-8]), .+")
# The move that wins, told before the win box: where the last card went, the place it left empty,
# and the win.
WINNING = ["Склад, пусто. Вы победили!"] + [f"Резерв {i}, пусто. Вы победили!" for i in range(1, 9)]


def last_move(text):
    """Whether text is the winning move's news, as far as Wine's log keeps it."""
    cut = text.endswith("…")
    m = re.match(rf"{CARD} на основание [1-8][.] ", text.rstrip("…"))
    if not m:
        return False
    rest = text.rstrip("…")[m.end():]
    return any(w.startswith(rest) if cut else w == rest for w in WINNING)


def the_win(done):
    """done: what came after the last Space so far: the winning move, then the win box's button.
    Enter closes the box, which leaves the news of the next deal, then the framed place."""
    moves = [i for i, u in enumerate(done) if last_move(u)]
    buttons = [i for i, u in enumerate(done) if u == "ОК" + B]
    command("box")
    box = answer("end")
    after = spoken(heard.after("enter", 0.8, count=3))
    ok = (len(moves) == 1 and buttons == [len(done) - 1] and moves[0] < buttons[0]
          and any("Пасьянс успешно сошелся" in line for line in box)
          and any(u.startswith("Новая игра. Осталось раздач 3") for u in after))
    print(f"{'ok  ' if ok else 'FAIL'} the winning move, then the win box after {steps} moves: "
          f"{done}, {box}, then Enter: {after}")
    return ok


start = time.time()
steps, won = 0, False
while steps < 1000 and not won:
    hint = spoken(heard.after("h", 0.1, first=30.0))
    if len(hint) != 1 or not HINT.match(hint[0].removesuffix(B)):
        failures.append(f"hint {steps}: {hint}")
        print(f"FAIL hint {steps}: {hint}")
        break
    done = spoken(heard.after("space", 0.1))
    steps += 1
    if len(done) == 1 and last_move(done[0]):
        # The box opens after the news: its button is waited for.
        done += spoken(heard.after(None, 0.5, first=10.0))
    if done and done[-1] == "ОК" + B:
        won = the_win(done)
        break
    if len(done) == 1 and OUTCOME.match(done[0].rstrip("…")):
        continue
    failures.append(f"space {steps} after {hint}: {done}")
    print(f"FAIL space {steps} after {hint}: {done}")
    break
print(f"     {steps} moves by hint in {time.time() - start:.0f} s; {heard.cut} texts longer "
      "than Wine logs checked as far as it logs them")
if not won:
    failures.append("no win box")

command("quit")
client.wait(timeout=30)
game.terminate()
game.wait()
if failures:
    sys.exit("not told as it should be: " + "; ".join(failures))
print("all told")
