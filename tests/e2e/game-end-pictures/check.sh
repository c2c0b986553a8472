python3 - <<'PY'
import json, struct, sys, zlib
fail = False
def want(what, got, expected):
    global fail
    if got != expected:
        print(f"{what}: got {got!r}, want {expected!r}")
        fail = True

def png(path):
    """RGB rows of an 8-bit truecolour PNG."""
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), "not 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return [[tuple(r[3 * x:3 * x + 3]) for x in range(width)] for r in rows]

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
sys.exit(1 if fail else 0)
PY
