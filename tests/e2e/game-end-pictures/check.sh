python3 - <<'PY'
from checks import *
import json
def frame(n):
    text = "".join(open("voltrim.dat").read().split())
    return [text[100 * n + 10 * j:100 * n + 10 * j + 10] for j in range(10)]

def shows(shot, state, n, colour):
    """Frame n facing right at the player's place, and no sprite colour anywhere else."""
    img, x0, y0 = png(shot), int(state["x"]), int(state["y"])
    art = frame(n)
    for y in range(200):
        for x in range(320):
            inside = x0 <= x < x0 + 10 and y0 <= y < y0 + 10
            lit = inside and art[y - y0][x - x0] != "0"
            if (img[y][x] == colour) != lit:
                return f"pixel ({x}, {y}) is {img[y][x]}"
    return "ok"

s = json.load(open("esc.json"))
want("esc: code", (s["ext"], s["mode"], s["esc"]), (0, 19, 1))
want("esc: frame 5", shows("esc.png", s, 5, (0, 81, 121)), "ok")
want("esc: still the end picture at 2000 ms", json.load(open("esc-last.json"))["mode"], 19)
want("esc: menu at 2001 ms", json.load(open("esc-after.json"))["mode"], 3)
want("held Esc chose Quit", open("confirm.txt").read().split("\n")[12], "Are you sure you want to quit?")
s = json.load(open("trap.json"))
want("trap: code", (s["ext"], s["mode"], s["levelnumber"]), (3, 19, 1))
want("trap: frame 4", shows("trap.png", s, 4, (121, 0, 0)), "ok")
want("trap: still the end picture at 2000 ms", json.load(open("trap-last.json"))["mode"], 19)
want("trap: menu at 2001 ms", json.load(open("trap-after.json"))["mode"], 3)
want("trap: password kept", json.load(open("trap-after.json"))["pw"], "mipa")
finish()
PY
