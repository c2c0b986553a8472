python3 - <<'PY'
from checks import *
import json, sys
frames = [json.load(open("f%02d.json" % k)) for k in range(30)]
first = next((k for k, s in enumerate(frames) if s["grid"][0][31] == "k"), None)
if first is None or first < 2:
    print("the fall-through level never came" if first is None else "came too early")
    sys.exit(1)
before, a, b = frames[first - 1], frames[first], frames[first + 1]
want("fell from the bottom", before["y"] > 180, True)
want("level1 before", before["grid"][0][31], "a")
# The frame after the change moved by the 2 pixels of the entry speed, then gravity.
want("y", a["y"], 2.0)
# Dumps hold nine digits: read back as floats they are the exact values.
want("dy", f32(a["dy"]), f32(-2.0 - 0.2))
want("next y", f32(b["y"]), f32(2.0 + f32(2.0 + 0.2)))
want("column kept", a["x"], before["x"])
want("column", a["x"], 120)
want("facing left", a["lastmove"], 0)
want("level number", a["levelnumber"], 0)
want("still playing", (a["mode"], a["ext"]), (19, 0))
finish()
PY
