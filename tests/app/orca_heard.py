#!/usr/bin/python3
"""Plays the game with Orca listening and checks what it says, word for word.

Run by orca_test.sh, which has Orca write every utterance to a file. First a table of keys, each
with exactly what is heard after it; then a whole deal played by H and Space alone, where every
H must be heard as a hint and every Space as what it did, up to the win box; last, the next deal
played by ear without H: a player that knows only what it has heard, each key answered once, to
the win box, in few keys for each card it moves.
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

    def after(self, key, settle, first=10.0, count=1):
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


def closed_box(after, place, news=None):
    """What Enter closing a box leaves: the window's title, the table's own name, the news held
    for that moment if any, and the framed place. The Orca of Debian 12 says them in this order,
    the news and the table's name either way round; the one of Debian 13 may say them in any
    order, and now and then leaves the title out."""
    expected = 3 + (news is not None)
    if NEWS_FIRST:
        return (len(after) == expected and TITLE.match(after[0]) is not None
                and after[-1] == place and sum(TABLE.match(u) is not None for u in after) == 1
                and (news is None or news in after))
    rest = after[1:] if after and TITLE.match(after[0]) else after
    return (len(rest) == expected - 1 and place in rest
            and sum(TABLE.match(u) is not None for u in rest) == 1
            and (news is None or news in rest))


# Orca's own words: the roles as the accessibility library names them in Russian; the window's
# title, and the table when the focus comes back to it, alone or followed by the role, as the
# release has it.
roles = gettext.translation("at-spi2-core", languages=["ru"], fallback=True)


def role(r):
    return roles.gettext(Atspi.role_get_name(r))


BUTTON = " " + role(Atspi.Role.PUSH_BUTTON)
ALERT = role(Atspi.Role.ALERT)
# The Orca of Debian 13 (48) ranks a window's and a focus's events above news in its queue, so
# that a box opened, or a window back, is often read before news that came first; the one of
# Debian 12 (43) keeps their order.
ORCA = int(re.match(r"\D*(\d+)", subprocess.run(["orca", "--version"], capture_output=True,
                                                 text=True).stdout)[1])
NEWS_FIRST = ORCA < 48
TABLE = re.compile("Стол( " + re.escape(role(Atspi.Role.PANEL)) + ")?$")
TITLE = re.compile(r"Пасьянс Mirkaz( " + re.escape(role(Atspi.Role.FRAME)) + ")?$")
ANY = re.compile(".+")
# What a reader says for a sign it spells out, in Russian: none of these may ever be heard.
SPELLED = ("кавычка", "двоеточие", "дефис", "троеточие", "многоточие", "точка точка",
           "круглая", "апостроф", "точка с запятой")
print(f"     Orca's roles: {BUTTON.strip()!r}, {TABLE.pattern!r}")

# Deal 2: reserve 5 holds the diamonds ace, the store the clubs nine, the shoe starts with the
# diamonds two and the hearts seven; base pile 4 is a diamonds king.
cases = [
    ("the game starts: the title, the framed place", None,
     [TITLE, TABLE, "Колода, 86 карт, раздача 1 из 3" + BUTTON]),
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
    ("the shoe: its cards and the pass", "Right", ["Колода, 85 карт, раздача 1 из 3" + BUTTON]),
    (None, "space", ["семёрка червей"]),
    ("Ctrl+Z: what Undo took back", "ctrl+z", ["Отмена, семёрка червей. Склад, девятка треф"]),
    ("H: the hint moves the frame", "h", ["Подсказка, Резерв 5, двойка бубен" + BUTTON]),
    ("H on the framed place: the hint again", "h", ["Подсказка, Резерв 5, двойка бубен"]),
    ("the hint is not said again", "Left", ["Основание 3, король пик" + BUTTON]),
    (None, "Left", ["Основание 2, туз червей" + BUTTON]),
    (None, "Down", ["Мирказ, король червей" + BUTTON]),
    # The keys for playing by ear. The store holds the clubs nine, reserve 5 the diamonds two,
    # base pile 4 the diamonds ace, and the shoe's next card is the hearts seven.
    ("0: a jump to the shoe", "0", ["Колода, 85 карт, раздача 1 из 3" + BUTTON]),
    ("an arrow at the table's edge: the place again", "Up", ["Колода, 85 карт, раздача 1 из 3"]),
    ("a jump to the framed place: the place again", "0", ["Колода, 85 карт, раздача 1 из 3"]),
    ("B: what each base pile needs", "b",
     ["Нужны туз пик на 1 и 3, двойка червей на 2, двойка бубен на 4, туз бубен на 5, "
      "туз треф на 6 и 8, туз червей на 7"]),
    ("R: the reserve at once", "r",
     ["Резерв, 1 двойка треф, 2 семёрка бубен, 3 валет червей, 4 тройка червей, 5 двойка бубен, "
      "6 четвёрка пик, 7 десятка червей, 8 девятка пик"]),
    ("P: nothing picked", "p", ["Ничего не выбрано"]),
    ("5: a jump to a reserve place", "5", ["Резерв 5, двойка бубен" + BUTTON]),
    (None, "space", ["Выбрано, двойка бубен"]),
    ("P: what is picked, and where", "p", ["Выбрано, двойка бубен, из резерва 5"]),
    ("Escape: the pick dropped", "Escape", ["Выбор снят"]),
    ("Escape with nothing picked", "Escape", ["Ничего не выбрано"]),
    (None, "space", ["Выбрано, двойка бубен"]),
    ("Enter on the picked card: to the pile that takes it",
     "Return", ["двойка бубен на основание 4. Резерв 5, пусто"]),
    ("T: a card turned, wherever the frame is", "t", ["семёрка червей"]),
    ("9: a jump to the store", "9", ["Склад, семёрка червей" + BUTTON]),
    (None, "space", ["Выбрано, семёрка червей"]),
    ("Enter on a store card no base pile takes: the first free reserve place",
     "Return", ["семёрка червей в резерв 5. Склад, девятка треф"]),
    (None, "space", ["Выбрано, девятка треф"]),
    ("Enter on a card nothing takes: the pick stays", "Return", ["Некуда положить"]),
    (None, "Escape", ["Выбор снят"]),
    ("Shift and a digit: a jump to a base pile", "shift+4", ["Основание 4, двойка бубен" + BUTTON]),
    (None, "Right", ["Мирказ, король червей" + BUTTON]),
]
for what, key, expected in cases:
    check(what or "", key, expected)

# Orca's flat review reads the status bar, at the bottom of the window, as the panels are named:
# without the colon and the dots they show.
review = speech.after("KP_Subtract", 1.0, first=10.0, count=2)
# On a loaded machine the last words of entering flat review may come after the next key: only
# what reads the status bar counts, and nothing may spell out a sign.
heard = speech.after("Insert+KP_Page_Up", 0.4, first=10.0)
bottom = [u for u in heard if "раздач" in u or "Ход" in u]
speech.after("KP_Subtract", 0.4, first=10.0)
ok = bottom == ["Осталось раздач 3 Ход возможен"] and not any(w in u for u in heard for w in SPELLED)
print(f"{'ok  ' if ok else 'FAIL'} flat review, the status bar: {review} then {bottom}")
if not ok:
    failures.append("the status bar in flat review")

# The rules box: whatever is read as it opens (the Orca beside Qt 6.8 may read only its button),
# and the rules in flat review, in words with no sign spelled out; closed, it leaves the window's
# title and the framed place.
RULES = re.compile("НАЧАЛЬНЫЙ РАСКЛАД[.] Пасьянс раскладывают .*Король червей в центре, это "
                   "Мирказ, .* ЦЕЛЬ ИГРЫ[.] Разложить .*остальные, в стопку под колодой.* когда "
                   "дамы окружают Мирказа, центрального короля червей, а колода, стопка и ряды "
                   "резерва пусты$")
opened = speech.after("F1", 0.6, first=10.0, count=2)
# As above: the box's button, the first item of the review, may be said again late.
speech.after("KP_Subtract", 1.0, first=10.0)
rules = [u for u in speech.after("Insert+KP_Home", 0.4, first=10.0) if u != "ОК"]
speech.after("KP_Subtract", 0.4, first=10.0)
ok = (len(rules) == 1 and RULES.match(rules[0]) is not None and opened
      and opened[-1].startswith("ОК" + BUTTON)
      and all(not u.startswith("НАЧАЛЬНЫЙ") or RULES.match(u) for u in opened)
      and not any(w in u for u in opened + rules for w in SPELLED))
print(f"{'ok  ' if ok else 'FAIL'} the rules box: {[u[:60] for u in opened]}, "
      f"in flat review {[u[:60] + '...' + u[-30:] for u in rules]}")
if not ok:
    failures.append("the rules box")
closed = speech.after("Return", 0.4, count=3)
ok = closed_box(closed, "Мирказ, король червей" + BUTTON)
print(f"{'ok  ' if ok else 'FAIL'} Enter closing the rules box: {closed}")
if not ok:
    failures.append("closing the rules box")

# The Mirkaz refuses: the box is read as it opens, down to its button (the Orca beside Qt 6.8
# reads its text only when the label already shows, which it sometimes does not yet), and Enter
# closing it brings back the window and then the framed place.
box = speech.after("space", 0.6, count=2)
print(f"     the refusal box: {box}")
if sum("На мирказа ничего класть нельзя" in u for u in box) > 1 or not box or \
        not box[-1].startswith("ОК" + BUTTON):
    failures.append("the refusal box")
closed = speech.after("Return", 0.4, count=3)
ok = closed_box(closed, "Мирказ, король червей" + BUTTON)
print(f"{'ok  ' if ok else 'FAIL'} Enter closing a box: the title, the framed place: {closed}")
if not ok:
    failures.append("closing the refusal box")
check("F2: the new deal and the framed place", "F2", ["Новая игра. Мирказ, король червей"])

# The next deal, always the same one after these keys, played first by ear, then the deal after it
# by the hint alone. Each key is answered by one utterance: the wait after it is short, since
# anything more would be heard before the next key's answer and fail it.
CARD = r"[а-яё]+ (?:треф|бубен|червей|пик)"
OUTCOME = re.compile(rf"(Выбрано, {CARD}|Пересдача|{CARD}( на основание [1-8]| в резерв [1-8])?)"
                     r"([.] .+)?$")
RUN_OUT = re.compile(rf"{CARD}[.] Осталось раздач 2[.] Щёлкните на колоде для пересдачи$")
# The move that wins, heard before the win box: where the last card went, the place it left
# empty, and the win.
LAST_MOVE = re.compile(rf"{CARD} на основание [1-8][.] (Склад|Резерв [1-8]), пусто[.] "
                       r"Вы победили!$")


def boxed(said):
    """The key's answer has the winning move or a box in it."""
    return any(LAST_MOVE.match(u) or u.startswith("ОК" + BUTTON) or u.startswith(ALERT)
               for u in said)


def the_win(done, what):
    """done: the last key's answer so far: the winning move, then the win box as it is read (the
    Orca of Debian 13 may read the box's button first). Enter closes the box, which leaves the
    window's title, the next deal's news and the framed place."""
    done = done + speech.after(None, 2.0, first=3.0)
    moves = [i for i, u in enumerate(done) if LAST_MOVE.match(u)]
    buttons = [i for i, u in enumerate(done) if u.startswith("ОК" + BUTTON)]
    after = speech.after("Return", 0.6, first=10.0, count=4)
    places = [u for u in after if u.endswith(BUTTON)]
    won = (len(moves) == 1 and len(buttons) == 1 and (moves == [0] or not NEWS_FIRST)
           and (buttons[0] == len(done) - 1 or not NEWS_FIRST)
           and not any(w in u for u in done + after for w in SPELLED)
           and len(places) == 1
           and closed_box(after, places[0], "Новая игра. Осталось раздач 3. Ход возможен"))
    print(f"{'ok  ' if won else 'FAIL'} the win of {what}: {done}, then Enter: {after}")
    if not won:
        failures.append(f"the win of {what}")
    return won


RANKS = ["туз", "двойка", "тройка", "четвёрка", "пятёрка", "шестёрка", "семёрка", "восьмёрка",
         "девятка", "десятка", "валет", "дама", "король"]
SUITS = ["треф", "бубен", "червей", "пик"]
SENT = re.compile(rf"({CARD}) (на основание|в резерв) ([1-8])[.] (Склад|Резерв ([1-8])), "
                  rf"({CARD}|пусто)([.] .+)?$")
FRAMED = re.compile(rf"(Склад|Резерв [1-8]), ({CARD}|пусто)({re.escape(BUTTON)})?$")


def card(words):
    rank, suit = words.split(" ")
    return SUITS.index(suit), RANKS.index(rank)


class Unheard(Exception):
    pass


class Won(Exception):
    def __init__(self, said):
        super().__init__()
        self.said = said


class ByEar:
    """A player who knows the table only from what it hears: once, the base piles' needs and the
    reserve read at once; after that, each key's answer. It plays what fits, the framed card
    first, parks a store card that its pile will want soon, and turns the shoe with T wherever the
    frame is."""

    def __init__(self):
        self.keys = self.to_base = self.parked = self.turned = 0
        self.needs, self.reserve = {}, {}
        self.store, self.shoe, self.passes, self.at = None, "cards", 1, None

    def key(self, key, answer=None):
        """Presses key; it is answered once, as answer has it where given. The winning move is
        answered by its news and the win box, which end the deal."""
        self.keys += 1
        said = speech.after(key, 0.05)
        if boxed(said):
            self.to_base += 1 if key == "Return" else 0  # the winning move
            raise Won(said)
        if len(said) != 1 or (answer is not None and not answer.match(said[0])):
            raise Unheard(f"{key} -> {said}")
        return said

    def go(self, key, place):
        if self.at != place:
            said = self.key(key, FRAMED)[0]
            self.at = place
            return said
        return None

    def needed(self, c):
        return c is not None and c in self.needs.values()

    def distance(self, c):
        gaps = [c[1] - n[1] for n in self.needs.values() if n and n[0] == c[0] and n[1] <= c[1]]
        return min(gaps, default=99)

    def send(self, c):
        """Space picks the framed card c, Enter sends it to the pile that takes it."""
        self.key("space", re.compile(re.escape("Выбрано, " + RANKS[c[1]] + " " + SUITS[c[0]]) + "$"))
        m = SENT.match(self.key("Return", SENT)[0])
        sent, to = card(m[1]), int(m[3])
        if m[2] == "на основание":
            self.needs[to] = None if sent[1] == 11 else (sent[0], (sent[1] + 1) % 13)
            self.to_base += 1
        else:
            self.reserve[to] = sent
            self.parked += 1
        left = None if m[6] == "пусто" else card(m[6])
        if m[4] == "Склад":
            self.store = left
        else:
            self.reserve[int(m[5])] = left

    def turn(self):
        first, *rest = self.key("t")[0].split(". ")
        if first == "Пересдача":
            self.passes += 1
            self.store, self.shoe = None, "cards"
        elif first.startswith("Колода, "):
            self.shoe = "spent" if first.endswith("пересдач нет") else "redeal"
        else:
            self.store = card(first)
            self.turned += 1
        if "Пересдач больше нет" in rest:
            self.shoe = "spent"
        elif "Щёлкните на колоде для пересдачи" in rest:
            self.shoe = "redeal"

    def play(self):
        needs = self.key("b")[0]
        for words, piles in re.findall(rf"({CARD}) на ([1-8](?:(?:, | и )[1-8])*)", needs):
            for pile in re.split(", | и ", piles):
                self.needs[int(pile)] = card(words)
        reserve = self.key("r")[0]
        self.reserve = {n: None for n in range(1, 9)}
        for n, words in re.findall(rf"([1-8]) ({CARD}|пусто)", reserve):
            self.reserve[int(n)] = None if words == "пусто" else card(words)
        framed = FRAMED.match(self.go("9", "store"))
        self.store = None if framed[2] == "пусто" else card(framed[2])
        if len(self.needs) != 8:
            raise Unheard(f"the base piles' needs: {needs}")
        while self.keys < 2000:
            fits = [r for r in range(1, 9) if self.needed(self.reserve[r])]
            soon = 5 if self.passes == 3 else 2  # the last pass keeps more
            if self.at == "store" and self.needed(self.store):
                self.send(self.store)  # what is framed first
            elif fits:
                self.go(str(fits[0]), fits[0])
                self.send(self.reserve[fits[0]])
            elif self.needed(self.store) or (
                    self.store and None in self.reserve.values() and self.distance(self.store) <= soon):
                self.go("9", "store")
                self.send(self.store)
            elif self.shoe != "spent":
                self.turn()
            else:
                return None
        return None


start = time.time()
player = ByEar()
try:
    last = player.play()
except Won as e:
    last = e.said
except Unheard as e:
    last = None
    failures.append(f"by ear: {e}")
    print(f"FAIL by ear, after {player.keys} keys: {e}")
moved = player.to_base + player.parked
per_card = player.keys / max(moved, 1)
print(f"     by ear: {player.keys} keys for {moved} cards moved ({player.to_base} onto base piles, "
      f"{player.parked} parked), {player.turned} cards turned, {player.passes} passes: "
      f"{per_card:.2f} keys per card moved, in {time.time() - start:.0f} s")
if last is None:
    failures.append("no win by ear")
else:
    the_win(last, "the deal by ear")
if per_card > 4:
    failures.append(f"by ear {per_card:.2f} keys per card moved, more than 4")


# Then the next deal by the hint alone, every H heard as a hint and every Space as what it did.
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
    if boxed(done):
        won = the_win(done, f"the deal by hint, after {steps} moves")
        break
    if not done or not OUTCOME.match(done[0]):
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
    failures.append("no win by hint")
if run_outs != 1:
    failures.append(f"the first run-out of the shoe heard {run_outs} times, not once")

game.terminate()
game.wait()
if failures:
    sys.exit("not heard as it should be: " + "; ".join(failures))
print("all heard")
