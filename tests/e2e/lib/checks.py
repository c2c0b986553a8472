# Helpers for the cases' checks written in Python (run_case.sh puts this folder on PYTHONPATH):
#   from checks import *
#   want("what", got, expected) ... finish()
import json, struct, sys, zlib

failed = False


def want(what, got, expected):
    """Notes a difference; the check goes on, so one run reports every difference."""
    global failed
    if got != expected:
        print(f"{what}: got {got!r}, want {expected!r}")
        failed = True


def finish():
    sys.exit(1 if failed else 0)


def state(name):
    return json.load(open(name))


def line(name, n):
    """Row n (from 1) of a text dump."""
    return open(name).read().split("\n")[n - 1]


def f32(v):
    """v rounded to a 32-bit float, as the game stores it."""
    return struct.unpack("f", struct.pack("f", v))[0]


def png(path):
    """The rows of an 8-bit truecolour PNG written by the game, each a list of (r, g, b)."""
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
        kind, line_bytes = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line_bytes[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line_bytes[i] = (line_bytes[i] + a) & 255
            elif kind == 2:
                line_bytes[i] = (line_bytes[i] + b) & 255
            elif kind == 3:
                line_bytes[i] = (line_bytes[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line_bytes[i] = (line_bytes[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line_bytes[x * 3:x * 3 + 3]) for x in range(width)])
        prev = line_bytes
    return rows
