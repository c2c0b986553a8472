python3 - <<'PY'
from checks import *
import json
empty = ["a" * 32] * 20
leveld = ["a" * 31 + "k"] + ["a" * 32] * 19

s = json.load(open("start.json"))
want("start: grid", s["grid"], empty)
want("start: place", (s["x"], s["y"]), (0, 0))
want("start: level", s["levelnumber"], 9)
want("start: mode", s["mode"], 19)
for name in ("later.json", "much-later.json"):
    s = json.load(open(name))
    want(name + ": fall-through level", s["grid"], leveld)
    want(name + ": still playing", (s["mode"], s["ext"]), (19, 0))
    want(name + ": on the screen, so the falls repeat", 0 <= s["y"] <= 190, True)
s = json.load(open("menu.json"))
want("menu: mode", s["mode"], 3)
want("menu: pw", s["pw"], "hebz")
want("menu: password line", open("menu.txt").read().split("\n")[4], "Current password = hebz")
finish()
PY
