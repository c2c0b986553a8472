# Checks of the robust-* cases, run in the work directory of a case:
#   robust_check.py CASE_DIR game|editor
# Each level named in the case's script was loaded in turn (state g00.json ... or e00.json ...).
# A file that cannot be opened keeps the grid (the game's reset one: empty); anything else gives
# its letters by the loaders' rules. Nothing may have been written.
import json, os, re, sys

from checks import want, finish

case, mode = sys.argv[1], sys.argv[2]

EMPTY = ["a" * 32] * 20


def grid_of(path):
    """The grid a loader makes of the file, or None when it cannot be opened."""
    if not os.path.isfile(path):
        return None
    letters = []
    for b in open(path, "rb").read():
        if b == 26 or len(letters) == 640:
            break
        if b in (9, 10, 11, 12, 13, 32):
            continue
        letters.append(chr(b) if ord("a") <= b <= ord("y") else "a")
    letters += ["a"] * (640 - len(letters))
    return ["".join(letters[r * 32:(r + 1) * 32]) for r in range(20)]


names = re.findall(r"^type (.*)$", open(os.path.join(case, "script.txt")).read(), re.M)
prefix = "g" if mode == "game" else "e"
kept = EMPTY
for i, name in enumerate(names):
    what = f"{name!r} ({prefix}{i:02d}.json)"
    s = json.load(open(f"{prefix}{i:02d}.json"))
    loaded = grid_of(name + ".lvx")
    if mode == "game":
        want(what + ": grid", s["grid"], loaded or EMPTY)
        want(what + ": level", (s["levelnumber"], s["mode"]), (9, 19))
        starts = [10 * (i % 32) for i, c in enumerate("".join(loaded or EMPTY)) if c == "e"]
        want(what + ": start column", s["x"], starts[-1] if starts else 0)
    else:
        kept = loaded or kept
        want(what + ": grid", s["grid"], kept)


def listing(top, skip):
    out = {}
    for dirpath, dirnames, filenames in os.walk(top):
        for n in dirnames + filenames:
            p = os.path.join(dirpath, n)
            rel = os.path.relpath(p, top)
            if skip(rel):
                continue
            st = os.lstat(p)
            out[rel] = "link" if os.path.islink(p) else "dir" if os.path.isdir(p) else st.st_size
    return out


made = listing(".", lambda rel: re.fullmatch(r"[ge]\d\d\.json|menu\.txt|\.stdout|\.stderr", rel))
given = listing(os.path.join(case, "../../../data"), lambda rel: False)
fixtures = os.path.join(case, "fixtures")
if os.path.isfile(fixtures):
    given.update(listing(os.path.join(case, "..", open(fixtures).read().strip()), lambda rel: False))
given.update(listing(case, lambda rel: rel in ("script.txt", "check.sh", "fixtures")))
want("files after the run", made, given)
finish()
