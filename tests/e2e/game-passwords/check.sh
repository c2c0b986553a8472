python3 - <<'PY'
import json, sys
fail = False
def want(what, got, expected):
    global fail
    if got != expected:
        print(f"{what}: got {got!r}, want {expected!r}")
        fail = True
def state(name): return json.load(open(name))
def line(name, n): return open(name).read().split('\n')[n - 1]

want("prompt", line("prompt.txt", 13), "Enter a level password:")
s = state("level3.json")
want("capitals: level", s["levelnumber"], 2)
want("capitals: file", s["grid"][0][3], "k")
want("capitals: mode", s["mode"], 19)
want("capitals: pw", s["pw"], "TOLV")
want("after level 3", line("after-level3.txt", 5), "Current password = resk")
s = state("unknown.json")
want("unknown: pw keeps four letters", s["pw"], "zzzz")
want("unknown: level", s["levelnumber"], 0)
want("unknown: file", s["grid"][0][1], "k")
want("after the unknown one", line("after-unknown.txt", 5), "Current password = mipa")
s = state("empty.json")
want("empty: pw", s["pw"], "")
want("empty: level", s["levelnumber"], 0)
want("empty: file", s["grid"][0][1], "k")
want("after the empty one", line("after-empty.txt", 5), "Current password =")
sys.exit(1 if fail else 0)
PY
