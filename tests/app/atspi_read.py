#!/usr/bin/python3
"""Reads the running game the way a screen reader does, over the AT-SPI bus.

Accessible objects are told apart by their role's value, never by its spelling, which differs
between versions of the bus. With --quit the reader reads the table and the status bar, then
chooses "Выход" through the menu's own accessible action, which needs no X tools (Wayland).
"""
import re
import subprocess
import sys
import time

import pyatspi
from atspi_common import find_app, walk


def wait_for(app, predicate, what, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        for node in walk(app):
            try:
                if predicate(node):
                    return node
            except Exception:
                pass
        time.sleep(0.2)
    sys.exit(f"not found: {what}")


app = find_app("mirkaz")
table = wait_for(app, lambda n: n.name == "Стол", "the table")
places = [table.getChildAtIndex(i).name for i in range(table.childCount)]
print("places:", places)
assert len(places) == 19, places
pattern = re.compile(r"^(Основание [1-8]|Мирказ|Резерв [1-8]|Склад|Колода), [^:…]+$")
assert all(pattern.match(p) for p in places), places
assert "Мирказ, король червей" in places, places
assert "Колода, 86 карт, раздача 1 из 3" in places, places

# The status panels are named as they are said: without the padding, the colon and the dots.
panel0 = wait_for(app, lambda n: n.name == "Осталось раздач 3", "panel 0")
panel1 = wait_for(app, lambda n: n.name == "Ход возможен", "panel 1")
print("panels:", repr(panel0.name), repr(panel1.name))

if "--quit" in sys.argv[1:]:
    exit_item = wait_for(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == "Выход",
                         "the menu item Выход")
    exit_item.queryAction().doAction(0)
    print("chose: Выход")
    sys.exit(0)

# The keyboard cursor is the focused place: Down takes it from the shoe to the store.
subprocess.run(["xdotool", "search", "--sync", "--name", "^Пасьянс", "windowfocus", "--sync"], check=True)
time.sleep(0.3)
subprocess.run(["xdotool", "key", "Down"], check=True)
store = table.getChildAtIndex(17)
end = time.time() + 10
while time.time() < end and not store.getState().contains(pyatspi.STATE_FOCUSED):
    time.sleep(0.1)
assert store.getState().contains(pyatspi.STATE_FOCUSED), "the store should hold the focus"
print("focused:", store.name)
# The pick is news, spoken once as it happens, not a description that every place would repeat.
name = store.name
subprocess.run(["xdotool", "key", "space"], check=True)
time.sleep(0.5)
print("picked:", repr(store.name), repr(store.description))
assert store.name == name and store.description == "", (store.name, store.description)

# Press the Mirkaz: the game answers with its refusal in a message box.
mirkaz = table.getChildAtIndex(4)
mirkaz.queryAction().doAction(0)
box = wait_for(app, lambda n: n.name == "На мирказа ничего класть нельзя!", "the refusal's text")
print("message:", repr(box.name))
ok = wait_for(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name in ("OK", "ОК"),
              "the OK button")
ok.queryAction().doAction(0)

print("all read")
