#!/usr/bin/python3
"""Plays the Windows game under Wine with a UI Automation client listening, and checks what a
screen reader is told, word for word.

Usage: uia_heard.py GAME_EXE CLIENT_EXE RUN...  (RUN: the command that runs a Windows program,
windows/wine-run with its DLL folders). Run on an X display (xvfb-run).

The client (mirkaz_uia_client) walks the window's tree, reports every focus change it is handed,
and finds the element that has the keyboard focus when asked. What a screen reader is told: the
focus as it moves, from the client's focus events, leaving out, as a reader does, events for the
element already focused, and Wine's own events for whole windows; and the news, which Wine 10
hands no client: its UiaRaiseNotificationEvent only logs its arguments on the fixme channel, and
the texts are read there, each checked exactly (Wine logs up to about 57 Cyrillic letters of a
text; a longer one is checked as far as the log shows it, and the count is printed). The focus
and the news come by different ways, so each is checked in its own order, not against the other.

First the table of keys of the Linux Orca test, each with exactly what is told after it; after
each, the focused element is the framed place. Then the two boxes: each read as it opens, and
closed, the keyboard back on the table, the framed place told once. Then a whole deal played by H
and Space alone, every key answered, to the win box.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_session import Lines, Session  # noqa: E402

game_exe, client_exe, run = sys.argv[1], sys.argv[2], sys.argv[3:]
SEED = "2"  # proved winnable; its opening is laid out in the comments below
TITLE = 'Пасьянс "Mirkaz"'
SPOKEN_TITLE = "Пасьянс Mirkaz"  # the window's name: its title without the signs read aloud
TABLE = "Стол"

session = Session(run)
# The uiautomation channel's fixme lines only: where UiaRaiseNotificationEvent writes its text.
game = session.start([game_exe, SEED], "game", debug="-all,fixme+uiautomation")
client = session.start([client_exe, TITLE, TABLE], "client", stdin=True)
said_by_client = Lines(session.path("client.out"), client)
log = Lines(session.path("game.err"))
failures = []
errors = []  # the client's failed calls
events = []  # the client's event lines not yet taken


def command(text):
    client.stdin.write((text + "\n").encode())
    client.stdin.flush()


def answer(first_word, timeout=60.0):
    got = said_by_client.until(first_word, timeout, seen=events)
    errors.extend(line for line in got if line.startswith("error "))
    return got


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


class Heard:
    """What a screen reader is told, item by item: ("focus", "ROLE NAME") as the focus comes to an
    element, ("news", TEXT) for news."""

    def __init__(self):
        self.last_focus = None  # the element a reader last heard focused
        self.raw = []  # every focus event of the last key, left out or not
        self.cut = 0

    def fresh(self):
        for line in said_by_client.fresh():
            if line.startswith("error "):
                errors.append(line)
            elif line.startswith("event "):
                events.append(line)
        out = []
        for line in events:
            if line.startswith("event focus "):
                focus = line[len("event focus "):]
                self.raw.append(focus)
                if focus.startswith("window ") or focus == "gone" or focus == self.last_focus:
                    continue
                self.last_focus = focus
                out.append(("focus", focus))
            elif line.startswith("event notification "):
                out.append(("news", line.split(" -> ", 1)[1]))
        events.clear()
        for line in log.fresh():
            m = NOTE.search(line)
            if m:
                text, cut = unescape(m.group(4))
                out.append(("news", text + ("…" if cut else "")))
        return out

    def after(self, key, settle, count=1, first=10.0):
        """Presses key (through the client, as a keyboard would) and returns what is told until
        count items have come (within first seconds) and nothing more for settle seconds.
        Anything told since the last key counts as told after this one."""
        self.raw = []
        said = self.fresh()
        if key:
            command("key " + key)
            answer("sent")
        start = time.time()
        end = start + first
        while time.time() < end:
            fresh = self.fresh()
            said += fresh
            if len(said) >= count and (fresh or end > time.time() + settle):
                end = time.time() + settle
            time.sleep(0.02)
        return said


def focused():
    """The element with the keyboard focus, as the client finds it."""
    command("focus")
    return answer("focused")[-1][len("focused "):]


def spoken(items):
    """The items as a screen reader speaks them: an element by name and role, news as it is."""
    return [f"{text.partition(' ')[2]} ({text.partition(' ')[0]})" if kind == "focus" else text
            for kind, text in items]


B = " (button)"


def fits(got, expected):
    """News from Wine's log is the whole text, or, marked …, as much of it as Wine logs."""
    if isinstance(expected, re.Pattern):
        return bool(expected.match(got.rstrip("…")))
    if got.endswith("…") and not expected.endswith(")"):
        heard.cut += 1
        return len(got) > 40 and expected.startswith(got[:-1])
    return got == expected


def told_as(said, expected):
    """The focus items in their order and the news in theirs, each as expected."""
    def split(items):
        return ([i for i in items if i.endswith(")")], [i for i in items if not i.endswith(")")])
    got_focus, got_news = split(said)
    want_focus = [e for e in expected if isinstance(e, str) and e.endswith(")")]
    want_news = [e for e in expected if e not in want_focus]
    return (len(got_focus) == len(want_focus) and len(got_news) == len(want_news)
            and all(map(fits, got_focus, want_focus)) and all(map(fits, got_news, want_news)))


def label(focus):
    """Which place a focused element is: its role and the first part of its name, without a
    hint's words before it."""
    return re.sub(r"^(\w+ )Подсказка( без гарантии)?, ", r"\1", focus).split(",")[0]


def check(what, key, expected, place=None, settle=0.3):
    """expected: what is told after key: "NAME (ROLE)" for the focus coming to an element, plain
    text for news; place: the framed place after it, where the key changed its name in a way that
    is checked. After news alone the framed place is the same place, whatever lies on it now."""
    said = spoken(heard.after(key, settle, count=len(expected)))
    places = [e for e in expected if e.endswith(B)]
    if place is None and places:
        place = "button " + places[-1][:-len(B)]
    now = focused()
    if place is None and label(now) == label(current["focus"]):
        place = now
    if place is not None:
        current["focus"] = place
    ok = told_as(said, expected) and now == current["focus"]
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {key} -> {said}; focused: {now}")
    if not ok:
        print(f"     expected {expected}, focused {current['focus']}")
        failures.append(what or key)
    return said


def verdict(ok, what, detail):
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {detail}")
    if not ok:
        failures.append(what)


listening = answer("ready")
print(f"     {listening}")
heard = Heard()

# The tree a reader walks: the window, its menu and status bar, and the table, whose children are
# the 19 places, named with what lies on them.
command("tree")
tree = answer("end")
nodes = [re.match(r"node (\d+) (\S+) ?(.*)$", t) for t in tree if t.startswith("node ")]
nodes = [(int(m[1]), m[2], m[3]) for m in nodes if m]
at = [i for i, n in enumerate(nodes) if n[:3] == (1, "pane", TABLE)]
places = []
if len(at) == 1:
    for depth, role, name in nodes[at[0] + 1:]:
        if depth <= 1:
            break
        places.append(f"{role} {name}" if depth == 2 else f"below a place: {role} {name}")
PLACE = re.compile(r"button (Колода|Склад|Мирказ|Основание [1-8]|Резерв [1-8]), .+$")
verdict(tree[0] == f"window window {SPOKEN_TITLE}" and len(places) == 19
        and all(PLACE.match(p) for p in places)
        and all(p in places for p in ["button Колода, 86 карт, раздача 1 из 3",
                                      "button Резерв 5, туз бубен",
                                      "button Основание 4, король бубен",
                                      "button Мирказ, король червей"])
        and [n[1:] for n in nodes if n[1] == "menuitem"] == [
            ("menuitem", "Игра"), ("menuitem", "Отмена"), ("menuitem", "Справка")]
        and ("text", "Осталось раздач 3") in [n[1:] for n in nodes]
        and ("text", "Ход возможен") in [n[1:] for n in nodes],
        "the window, its menu, its status bar and the places", tree)
current = {"focus": "button Колода, 86 карт, раздача 1 из 3"}
start_focus = focused()
verdict(start_focus == current["focus"], "the framed place at start-up", start_focus)
heard.last_focus = start_focus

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
    # The keys for playing by ear. The store holds the clubs nine, reserve 5 the diamonds two,
    # base pile 4 the diamonds ace, and the shoe's next card is the hearts seven.
    ("0: a jump to the shoe", "0", ["Колода, 85 карт, раздача 1 из 3" + B]),
    ("an arrow at the table's edge: the place again", "up", ["Колода, 85 карт, раздача 1 из 3"]),
    ("a jump to the framed place: the place again", "0", ["Колода, 85 карт, раздача 1 из 3"]),
    ("B: what each base pile needs", "b",
     ["Нужны туз пик на 1 и 3, двойка червей на 2, двойка бубен на 4, туз бубен на 5, "
      "туз треф на 6 и 8, туз червей на 7"]),
    ("R: the reserve at once", "r",
     ["Резерв, 1 двойка треф, 2 семёрка бубен, 3 валет червей, 4 тройка червей, 5 двойка бубен, "
      "6 четвёрка пик, 7 десятка червей, 8 девятка пик"]),
    ("P: nothing picked", "p", ["Ничего не выбрано"]),
    ("5: a jump to a reserve place", "5", ["Резерв 5, двойка бубен" + B]),
    (None, "space", ["Выбрано, двойка бубен"]),
    ("P: what is picked, and where", "p", ["Выбрано, двойка бубен, из резерва 5"]),
    ("Escape: the pick dropped", "escape", ["Выбор снят"]),
    ("Escape with nothing picked", "escape", ["Ничего не выбрано"]),
    (None, "space", ["Выбрано, двойка бубен"]),
    ("Enter on the picked card: to the pile that takes it",
     "enter", ["двойка бубен на основание 4. Резерв 5, пусто"], "button Резерв 5, пусто"),
    ("T: a card turned, wherever the frame is", "t", ["семёрка червей"]),
    ("9: a jump to the store", "9", ["Склад, семёрка червей" + B]),
    (None, "space", ["Выбрано, семёрка червей"]),
    ("Enter on a store card no base pile takes: the first free reserve place",
     "enter", ["семёрка червей в резерв 5. Склад, девятка треф"], "button Склад, девятка треф"),
    (None, "space", ["Выбрано, девятка треф"]),
    ("Enter on a card nothing takes: the pick stays", "enter", ["Некуда положить"]),
    (None, "escape", ["Выбор снят"]),
    ("Shift and a digit: a jump to a base pile", "shift+4", ["Основание 4, двойка бубен" + B]),
    (None, "right", ["Мирказ, король червей" + B]),
]
for what, key, expected, *place in cases:
    check(what or "", key, expected, *place)


def read_box(what, caption, text):
    """The window in front: a box named caption, its text as text matches it, and its button."""
    command("box")
    box = answer("end")
    inside = [line[len("in "):] for line in box if line.startswith("in ")]
    ok = (box[0] == f"box window {caption}" and "button ОК" in inside
          and sum(bool(text.match(i)) for i in inside) == 1)
    verdict(ok, what, [b[:70] for b in box])


def closed_box(what, news=None):
    """Enter closes the box in front: the keyboard is back on the table, the news held for that
    moment is told, and the framed place, once. A new deal may have renamed the place meanwhile."""
    count = 2 + (news is not None)
    said = spoken(heard.after("enter", 0.8, count=count))
    now = focused()
    place = now if label(now) == label(current["focus"]) else current["focus"]
    current["focus"] = place
    expected = [f"{TABLE} (pane)", place.partition(" ")[2] + B] + ([news] if news else [])
    raised = heard.raw.count(place)
    verdict(told_as(said, expected) and raised == 1 and now == place, what,
            f"{said}; the place raised {raised} times among {heard.raw}; focused: {now}")


# The rules box: the focus on its button; its text in words with no sign a reader spells out.
RULES = re.compile("text НАЧАЛЬНЫЙ РАСКЛАД[.] Пасьянс раскладывают .*Король червей в центре, это "
                   "Мирказ, .* ЦЕЛЬ ИГРЫ[.] Разложить .*остальные, в стопку под колодой.* когда "
                   "дамы окружают Мирказа, центрального короля червей, а колода, стопка и ряды "
                   "резерва пусты$")
opened = spoken(heard.after("f1", 0.8))
verdict(opened == ["ОК" + B], "F1: the rules box, its button focused", opened)
read_box("the rules box", "Правила игры пасьянса Mirkaz", RULES)
closed_box("Enter closing the rules box")

# The Mirkaz refuses: the box takes the focus on its button, and holds the refusal's text.
opened = spoken(heard.after("space", 0.8))
verdict(opened == ["ОК" + B], "Space on the Mirkaz: the refusal box, its button focused", opened)
read_box("the refusal box", SPOKEN_TITLE, re.compile("text На мирказа ничего класть нельзя"))
closed_box("Enter closing the refusal box")
check("F2: the new deal and the framed place", "f2", ["Новая игра. Мирказ, король червей"])

# The next deal, always the same one after these keys, played by the hint alone; every key is
# answered by one item.
CARD = r"[а-яё]+ (треф|бубен|червей|пик)"
OUTCOME = re.compile(rf"(Выбрано, {CARD}|Пересдача|{CARD}( на основание [1-8]| в резерв [1-8])?)"
                     r"([.] .+)?$")
HINT = re.compile(r"(Подсказка|Подсказка без гарантии), ((Колода|Склад|Основание [1-8]|"
                  r"Резерв [1-8]), .+)")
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
    """done: what came after the last Space: the winning move, then the win box's button. Enter
    closes the box, which leaves the news of the next deal, then the framed place."""
    moves = [i for i, u in enumerate(done) if last_move(u)]
    buttons = [i for i, u in enumerate(done) if u == "ОК" + B]
    verdict(len(moves) == 1 and buttons == [len(done) - 1],
            f"the winning move, then the win box, after {steps} moves", done)
    read_box("the win box", SPOKEN_TITLE, re.compile("text Поздравляем.* Пасьянс успешно сошелся"))
    closed_box("Enter closing the win box", re.compile(r"Новая игра[.] Осталось раздач 3[.] "))


# Each key's answer is taken as soon as it comes; anything more it brought would come with the
# next key's, and fail there. A search for the focused element takes Wine more than a second, so
# the focus is asked every 25 moves; the focus event of each hint is checked every time.
start = time.time()
steps, won = 0, False
while steps < 1000 and not won:
    hint = spoken(heard.after("h", 0, first=30.0))
    m = HINT.match(hint[0].removesuffix(B)) if len(hint) == 1 else None
    now = focused() if m and steps % 25 == 0 else None
    if not m or now not in (None, "button " + hint[0].removesuffix(B)):
        verdict(False, f"hint {steps}", f"{hint} of {heard.raw}; focused: {now}")
        break
    current["focus"] = "button " + hint[0].removesuffix(B)
    done = spoken(heard.after("space", 0.1))
    steps += 1
    if len(done) == 1 and last_move(done[0]):
        # The box opens after the news: its button is waited for.
        done += spoken(heard.after(None, 0.5, first=10.0))
    if done and done[-1] == "ОК" + B:
        the_win(done)
        won = True
    elif len(done) != 1 or not OUTCOME.match(done[0].rstrip("…")):
        verdict(False, f"space {steps} after {hint}", done)
        break
print(f"     {steps} moves by hint in {time.time() - start:.0f} s; {heard.cut} texts longer "
      "than Wine logs checked as far as it logs them")
if not won:
    failures.append("no win box")

# The client's calls that failed: only the one Wine 10 does not implement, which leaves the news
# to its log.
unexpected = [e for e in errors if not e.startswith("error AddNotificationEventHandler ")]
verdict(not unexpected, "every call of the client answered", errors)

command("quit")
client.wait(timeout=30)
session.end()
if failures:
    # What was said last, for the failure's story: the client's lines and the game's news.
    for name, keep in [("client.out", lambda line: True), ("game.err", NOTE.search)]:
        with open(session.path(name), encoding="utf-8", errors="replace") as f:
            tail = [line.rstrip() for line in f if keep(line.rstrip())][-30:]
        print(f"     the last of {name}:", *tail, sep="\n       ")
    sys.exit("not told as it should be: " + "; ".join(failures))
print("all told")
