python3 - <<'PY'
from checks import *
import json
# The prompt stands alone on the text screen the game's set-up left.
screen = open("prompt.txt").read().split('\n')
want("prompt", screen[12], "Enter level file name to load:")
want("nothing else on the prompt's screen", [l for i, l in enumerate(screen) if l and i != 12], [])
s = json.load(open("mylevel.json"))
want("level", s["levelnumber"], 9)
want("file", s["grid"][0][20], "k")
want("pw while playing", s["pw"], "hebz")
want("after", line("after.txt", 5), "Current password = hebz")
want("asked again", line("again.txt", 13), "Enter level file name to load:")
s = json.load(open("long.json"))
want("eight characters", s["grid"][0][21], "k")
want("long: mode", s["mode"], 19)
finish()
PY
