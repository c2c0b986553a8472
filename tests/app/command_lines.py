#!/usr/bin/env python3
"""Command lines and scripts that the programs must refuse or stop, tried as a new user would:
each case runs voltrim or voltrim-level in a fresh folder holding the shipped data and the case's
files, then checks the exit status, every message on stderr, and what is left behind.

    command_lines.py VOLTRIM VOLTRIM_LEVEL DATA_DIR WORK_DIR HAVE_WINDOW

Cases that open the window are skipped in a build without one (HAVE_WINDOW 0); they use a window
no one sees, and take the real time their scripts say.
"""
import os
import resource
import shutil
import signal
import subprocess
import sys

voltrim, level_tool, data, work, have_window = sys.argv[1:6]
env = dict(os.environ)
env.setdefault("SDL_VIDEODRIVER", "offscreen")
# Where the runs make their private folders: each case's must be gone when it ends.
env["TMPDIR"] = os.path.join(work, "tmp")

HINT = "Try 'voltrim --help'.\n"
TOOL_HINT = "Try 'voltrim-level --help'.\n"


def lost_recording(name, reason):
    return f"voltrim: cannot write the recording {name} ({reason}); it stops at its last whole line\n"


def case(name, args, status, stderr, files=None, tool=False, window=False, check=None, fsize=None,
         env=None, within=60):
    """files: name -> bytes, or ("dir",), ("fifo",), ("symlink", target), ("link", target), or
    ("sparse", size). check(folder, stdout) returns what is wrong, or nothing. env: variables to
    set ("{folder}" is the case's folder) or, with None, to unset. within: the seconds the run may
    take."""
    return dict(name=name, args=args, status=status, stderr=stderr, files=files or {}, tool=tool,
                window=window, check=check, fsize=fsize, env=env or {}, within=within)


def read(folder, name):
    try:
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    except OSError:
        return b"(no file)"


def cut(text):
    return text if len(text) < 400 else text[:400] + f"... ({len(text)} characters)\n"


def unchanged(name, text):
    return lambda folder, out: None if read(folder, name) == text else f"{name} was changed"


def missing(name):
    def check(folder, out):
        return f"{name} was left behind" if os.path.lexists(os.path.join(folder, name)) else None
    return check


def replays(name):
    """The recording holds whole lines only, and a headless run plays it."""
    def check(folder, out):
        text = read(folder, name)
        if not text.endswith(b"\n"):
            return f"{name} ends inside a line: {text[-20:]!r}"
        run = subprocess.run([voltrim, "--headless", "--script", name], cwd=folder, env=env,
                             capture_output=True, timeout=60)
        if run.returncode != 0:
            return f"{name} does not replay: {run.stderr.decode(errors='replace')}"
        return None
    return check


def holds(name, text):
    def check(folder, out):
        got = read(folder, name)
        return None if got == text else f"{name}: {cut(got)!r}"
    return check


def shows_title(name):
    """A text dump of the intro's title."""
    def check(folder, out):
        got = read(folder, name)
        return None if b"press any key" in got else f"{name}: {cut(got)!r}"
    return check


def searched_nothing(folder, out):
    return f"it searched first: {out!r}" if out else None


WAIT = b"wait 100\n"
# A level in a run's form: a floor under a start marker and an exit, in five lines of 128 letters.
LEVEL = (b"a" * 128 + b"\n") * 4 + b"a" * 32 * 2 + b"aaeaaaaaaaaaaaaaaaaaaaaaaaafaaaa" + b"b" * 32 + b"\n"
LEVEL1 = open(os.path.join(data, "level1.lvd"), "rb").read()
ESCAPES = "\x1b]0;pwned\x07\x1b[2Jx.lvx"  # sets the terminal's title and clears it
ESCAPED = "\\x1B]0;pwned\\x07\\x1B[2Jx.lvx"
KEPT = b"width 700\nheight 600\n"


def settings(width, height, fullscreen, integer):
    return (b"# Voltrim's window as it was when the game last ended. Options on the command line\n"
            b"# win for their run; voltrim --no-config neither reads nor writes this file.\n"
            b"width %d\nheight %d\nfullscreen %s\ninteger %s\n" % (width, height, fullscreen.encode(),
                                                                integer.encode()))


MICE = b"".join(b"mouse %d 5\nwait 1\n" % i for i in range(300))

CASES = [
    # A recording that cannot be written on stops, with a message, at a whole line; the run fails.
    case("recording into a full device", ["--script", "s.txt", "--record", "/dev/full"], 1,
         lost_recording("/dev/full", "No space left on device"), {"s.txt": WAIT}, window=True),
    case("recording that reaches the file size limit", ["--script", "mice.txt", "--record", "rec.txt"],
         1, lost_recording("rec.txt", "File too large"), {"mice.txt": MICE}, window=True,
         check=replays("rec.txt"), fsize=1024),
    case("recording that works", ["--script", "s.txt", "--record", "rec.txt"], 0, "",
         {"s.txt": WAIT}, window=True, check=replays("rec.txt")),

    # A recording never writes over the script it plays, by whatever name.
    *[case(f"recording over the script by {how}", ["--script", "s.txt", "--record", rec], 2,
           f"voltrim: --record {rec} would write over the script it plays\n",
           {"s.txt": WAIT, **extra}, window=True, check=unchanged("s.txt", WAIT))
      for how, rec, extra in [("its name", "s.txt", {}), ("another path", "./s.txt", {}),
                              ("a symbolic link", "link.txt", {"link.txt": ("symlink", "s.txt")}),
                              ("a hard link", "hard.txt", {"hard.txt": ("link", "s.txt")})]],

    # Only a regular file of at most 32 MB is a script.
    case("script from an endless device", ["--headless", "--script", "/dev/zero"], 2,
         "voltrim: the script /dev/zero is not a regular file\n"),
    case("script from a named pipe", ["--headless", "--script", "pipe"], 2,
         "voltrim: the script pipe is not a regular file\n", {"pipe": ("fifo",)}),
    case("script over 32 MB", ["--headless", "--script", "big.txt"], 2,
         "voltrim: the script big.txt is larger than 32 MB\n", {"big.txt": ("sparse", 33 << 20)}),
    case("script that is a folder", ["--headless", "--script", "d"], 2,
         "voltrim: the script d is a folder, not a file\n", {"d": ("dir",)}),
    case("script that is a folder, in the window", ["--script", "d"], 2,
         "voltrim: the script d is a folder, not a file\n", {"d": ("dir",)}, window=True),
    case("script with an empty name", ["--headless", "--script", ""], 2,
         "voltrim: --script needs a file name\n" + HINT),
    case("recording with an empty name", ["--record", ""], 2,
         "voltrim: --record needs a file name\n" + HINT),
    case("headless with no script", ["--headless"], 2,
         "voltrim: --headless needs --script FILE: a run without a window takes its input from a "
         "script\n" + HINT),

    # A message quotes a few dozen bytes of a bad word, with the unprintable ones escaped.
    case("escape sequence in a script", ["--headless", "--script", "s.txt"], 2,
         "voltrim: s.txt:2: unknown key '\\x1B[31mRED'\n", {"s.txt": b"wait 10\ntap \x1b[31mRED\n"}),
    case("a megabyte of one word", ["--headless", "--script", "s.txt"], 2,
         "voltrim: s.txt:1: unknown key '" + "x" * 48 + "...'\n", {"s.txt": b"tap " + b"x" * (1 << 20)}),
    case("byte order mark", ["--headless", "--script", "s.txt"], 0, "",
         {"s.txt": b"\xef\xbb\xbfwait 500\ntext t.txt\n"}, check=shows_title("t.txt")),

    # A run's levels are checked with the rest of it: a plain level name, the game's 640 letters,
    # all of them before the first command. Nothing runs, nothing is made.
    *[case(f"run with {what}", ["--headless", "--script", "r.txt"], 2, f"voltrim: r.txt:{message}\n",
           {"r.txt": text})
      for what, text, message in [
          ("a path in a name", b"file ../castle.lvx\n" + LEVEL + b"tap space\n",
           "1: a level's name is a plain name: no folder, no leading dot, printable characters: "
           "'../castle.lvx'"),
          ("a short level", b"# castle\nfile castle.lvx\n" + LEVEL[:129 * 4] + b"a" * 100 + b"\n",
           "7: the level castle.lvx: 100 letters on a line, not 128 (five lines of four rows)"),
          ("a level cut off", b"file castle.lvx\n" + LEVEL[:129 * 2],
           "1: the level castle.lvx ends after 2 of its 5 lines of letters"),
          ("a file line after input", b"tap space\nwait 10\nfile castle.lvx\n" + LEVEL,
           "3: a file comes before the script's first command"),
      ]],
    # A run plays where it is started, and leaves nothing there but its dumps.
    case("run played in an empty folder", ["--headless", "--script", "r.txt"], 0, "",
         {"r.txt": b"file castle.lvx\n" + LEVEL + b"tap space\nwait 100\ntap 3\ntap enter\n"
                   b"type castle\ntap enter\nwait 60\nstate s.json\n"},
         check=lambda folder, out: None if b'"levelnumber":9,' in read(folder, "s.json")
         and b'"grid":["' + LEVEL[:32] + b'"' in read(folder, "s.json")
         and not os.path.exists(os.path.join(folder, "castle.lvx")) else cut(read(folder, "s.json"))),
    case("run recorded headless", ["--headless", "--script", "s.txt", "--record-run", "r.txt"], 2,
         "voltrim: --record-run records a session in the window; it cannot run headless\n" + HINT,
         {"s.txt": WAIT}),
    case("two recordings at once", ["--script", "s.txt", "--record", "a.txt", "--record-run", "b.txt"],
         2, "voltrim: --record and --record-run: one recording at a time\n" + HINT, {"s.txt": WAIT}),
    case("run recorded over the script", ["--script", "s.txt", "--record-run", "./s.txt"], 2,
         "voltrim: --record-run ./s.txt would write over the script it plays\n", {"s.txt": WAIT},
         window=True, check=unchanged("s.txt", WAIT)),
    case("run recorded in the window", ["--script", "s.txt", "--record-run", "r.txt"], 0, "",
         {"s.txt": b"tap space\nwait 100\ntap 3\ntap enter\ntype castle\ntap enter\nwait 60\n",
          "castle.lvx": LEVEL}, window=True,
         check=lambda folder, out: None if read(folder, "r.txt").startswith(
             b"# a run recorded in the window: its levels, then its input\nfile castle.lvx\n" + LEVEL)
         else cut(read(folder, "r.txt"))),

    # --time-limit ends a run on the program's clock, after what is due by then.
    case("time limit of a run that would last weeks",
         ["--headless", "--script", "s.txt", "--time-limit", "500"], 3,
         "voltrim: the run reached its time limit of 500 ms\n",
         {"s.txt": b"wait 500\ntext t.txt\nwait 4294967295\n"}, check=shows_title("t.txt")),
    case("time limit not reached", ["--headless", "--script", "s.txt", "--time-limit", "500"], 0, "",
         {"s.txt": WAIT}),
    case("time limit in the window, recorded",
         ["--script", "s.txt", "--record", "rec.txt", "--time-limit", "300"], 3,
         "voltrim: the run reached its time limit of 300 ms\n", {"s.txt": b"wait 5000\n"}, window=True,
         check=holds("rec.txt", b"# recorded in the window\nrepeat off\nwait 300\n")),
    # A script played in the window that ends where the program waits for a key ends there as it
    # does headless (status 0), at the game's pace: at the script's end or at the time limit.
    *[case(f"window script ending at {where}", ["--script", "s.txt", *limit], 0, "",
           {"s.txt": script}, window=True, within=within)
      for where, script, limit, within in [
          ("the menu's key read", b"wait 100\ntap space\nwait 100\n", [], 3),
          ("the menu, after the time limit", b"wait 500\ntap space\nwait 3000\n",
           ["--time-limit", "1000"], 2.5),
          ("the password prompt", b"wait 300\ntap space\nwait 300\ntap 2\ntap enter\nwait 300\n", [], 4),
          ("the closing line", b"wait 300\ntap space\nwait 300\ntap esc\ntap enter\nwait 100\n"
           b"tap y\nwait 300\n", [], 4),
      ]],
    # With a person, the limit is the time that passed, whatever the program waits for.
    case("time limit in the window with nothing typed", ["--time-limit", "1000"], 3,
         "voltrim: the run reached its time limit of 1000 ms\n", window=True, within=3),
    # A person's window keeps its settings (options win, and are kept); --no-config and a script
    # keep nothing.
    *[case(f"window settings {how}", ["--dir", "home", *args, "--time-limit", "300"], 3,
           "voltrim: the run reached its time limit of 300 ms\n",
           {"config": ("dir",), "config/voltrim": ("dir",), "config/voltrim/settings": KEPT}, window=True,
           env={"XDG_CONFIG_HOME": "{folder}/config"}, check=holds("config/voltrim/settings", after))
      for how, args, after in [
          ("read and kept", [], settings(700, 600, "no", "no")),
          ("overridden by options", ["--scale", "2", "--integer"], settings(640, 480, "no", "yes")),
          ("left alone with --no-config", ["--no-config"], KEPT),
      ]],
    case("a script in the window keeps no settings", ["--dir", "home", "--script", "s.txt"], 0, "",
         {"s.txt": WAIT}, window=True, env={"XDG_CONFIG_HOME": "{folder}/config"}, check=missing("config")),
    case("time limit of nothing", ["--headless", "--script", "s.txt", "--time-limit", "0"], 2,
         "voltrim: --time-limit: bad time limit in ms '0' (1 to 4294967295)\n" + HINT, {"s.txt": WAIT}),

    # Without a display the window says so at once, rather than running unseen.
    case("no display", [], 1,
         "voltrim: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); run "
         "--headless --script FILE without one\n", window=True, within=1,
         env={"DISPLAY": None, "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": None,
              "XDG_RUNTIME_DIR": "{folder}", "XDG_DATA_HOME": "{folder}/data"}),

    # The window is not blamed for a recording that cannot be made.
    case("recording into a missing folder", ["--record", "/nonexistent/x"], 2,
         "voltrim: cannot write /nonexistent/x: No such file or directory\n", window=True),

    # voltrim-level names the argument it cannot use, then where the options are.
    *[case(f"voltrim-level {' '.join(args) or 'alone'}", args, 2, f"voltrim-level: {message}\n{TOOL_HINT}",
           tool=True, check=searched_nothing)
      for args, message in [
          ([], "missing command: render, check or solve"),
          (["frob"], "unknown command 'frob': render, check or solve"),
          (["check"], "check needs FILE"),
          (["check", "level1.lvd", "level2.lvd"], "unexpected argument 'level2.lvd'"),
          (["render", "level1.lvd"], "render needs FILE and OUT.png"),
          (["render", "level1.lvd", "l.png", "extra"], "unexpected argument 'extra'"),
          (["render", "level1.lvd", "l.png", "--scale", "0"], "--scale: bad N '0'"),
          (["render", "level1.lvd", "l.png", "--scale"], "--scale needs N"),
          (["render", "level1.lvd", "l.png", "--exhaustive"], "unknown option '--exhaustive' for render"),
          (["solve"], "solve needs FILE"),
          (["solve", "level1.lvd", "--max-frames", "many"], "--max-frames: bad N 'many'"),
          (["solve", "level1.lvd", "--out"], "--out needs SCRIPT"),
          (["solve", "level1.lvd", "--run"], "--run needs --out SCRIPT"),
          (["solve", "level1.lvd", "--fast"], "unknown option '--fast' for solve"),
      ]],
    # An unplayable level is refused with its reason, said once; the name may leave out ".lvx".
    case("solve a level without an exit here or below", ["solve", "noexit"], 2,
         "voltrim-level: noexit.lvx cannot be played: no exit, and none in the fall-through level: "
         "the level cannot be finished\n", {"noexit.lvx": b"e" + b"a" * 639, "leveld.lvd": b"a" * 640},
         tool=True, check=searched_nothing),
    # voltrim-level never writes over the level it reads, by whatever name; nothing is written.
    *[case(f"voltrim-level {' '.join(args)} over its level by {how}", args, 2,
           f"voltrim-level: {out} would write over the level it reads\n",
           {"castle.lvx": LEVEL1, **extra}, tool=True, check=unchanged("castle.lvx", LEVEL1))
      for how, out, extra in [("its name", "castle.lvx", {}), ("another path", "./castle.lvx", {}),
                              ("a symbolic link", "link.lvx", {"link.lvx": ("symlink", "castle.lvx")}),
                              ("a hard link", "hard.lvx", {"hard.lvx": ("link", "castle.lvx")})]
      for args in [["render", "castle.lvx", out], ["solve", "castle.lvx", "--out", out],
                   ["solve", "castle.lvx", "--explain", out]]],

    # Names are shown with their control characters escaped, so none drives the terminal.
    case("voltrim-level check of a name with escape sequences", ["check", ESCAPES], 2,
         f"voltrim-level: cannot read {ESCAPED}\n", tool=True),
    case("voltrim-level render into a name with escape sequences", ["render", "level1.lvd", "d/" + ESCAPES],
         2, f"voltrim-level: cannot render level1.lvd into d/{ESCAPED}\n", tool=True),
    case("a script named with escape sequences", ["--headless", "--script", ESCAPES], 2,
         f"voltrim: cannot read the script {ESCAPED}: No such file or directory\n"),
    case("a recording named with escape sequences", ["--record", "d/" + ESCAPES], 2,
         f"voltrim: cannot write d/{ESCAPED}: No such file or directory\n", window=True),

    case("voltrim-level --version", ["--version"], 0, "", tool=True,
         check=lambda folder, out: None if out.startswith("voltrim-level ") and out.count("\n") == 1
         else f"stdout: {out!r}"),
    # solve --out finds out before the search that the way could not be written.
    case("solve into a missing folder", ["solve", "level1.lvd", "--out", "/nonexistent/way.txt"], 2,
         "voltrim-level: cannot write /nonexistent/way.txt: No such file or directory\n", tool=True,
         check=searched_nothing),
    case("solve into a folder", ["solve", "level1.lvd", "--out", "d"], 2,
         "voltrim-level: cannot write d: Is a directory\n", {"d": ("dir",)}, tool=True,
         check=searched_nothing),
    case("solve that finds nothing leaves no file", ["solve", "level1.lvd", "--out", "way.txt",
                                                     "--max-states", "1"], 3, "", tool=True,
         check=missing("way.txt")),
    case("solve that finds nothing keeps the old file", ["solve", "level1.lvd", "--out", "way.txt",
                                                         "--max-states", "1"], 3, "",
         {"way.txt": b"old\n"}, tool=True, check=unchanged("way.txt", b"old\n")),
]


def make(folder, name, what):
    path = os.path.join(folder, name)
    if isinstance(what, bytes):
        with open(path, "wb") as f:
            f.write(what)
    elif what[0] == "dir":
        os.mkdir(path)
    elif what[0] == "fifo":
        os.mkfifo(path)
    elif what[0] == "symlink":
        os.symlink(what[1], path)
    elif what[0] == "link":
        os.link(os.path.join(folder, what[1]), path)
    elif what[0] == "sparse":
        with open(path, "wb") as f:
            f.truncate(what[1])


def run(c, folder):
    program = level_tool if c["tool"] else voltrim

    def limits():
        if c["fsize"]:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit fails instead
            resource.setrlimit(resource.RLIMIT_FSIZE, (c["fsize"], resource.RLIM_INFINITY))

    run_env = dict(env)
    for name, value in c["env"].items():
        if value is None:
            run_env.pop(name, None)
        else:
            run_env[name] = value.format(folder=folder)
    try:
        return subprocess.run([program, *c["args"]], cwd=folder, env=run_env, capture_output=True,
                              timeout=c["within"], preexec_fn=limits)
    except subprocess.TimeoutExpired:
        return None


def main():
    failed = ran = 0
    shutil.rmtree(env["TMPDIR"], ignore_errors=True)
    os.makedirs(env["TMPDIR"])
    for i, c in enumerate(CASES):
        if c["window"] and have_window != "1":
            print(f"skipped (no window in this build): {c['name']}")
            continue
        ran += 1
        folder = os.path.join(work, f"{i:02d}")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(data, folder)
        for name, what in c["files"].items():
            make(folder, name, what)
        done = run(c, folder)
        problems = []
        if done is None:
            problems.append(f"did not end within {c['within']} s")
        else:
            err, out = done.stderr.decode(errors="replace"), done.stdout.decode(errors="replace")
            if done.returncode != c["status"]:
                problems.append(f"exit status {done.returncode}, want {c['status']}")
            if err != c["stderr"]:
                problems.append(f"stderr:\n{cut(err)}want:\n{c['stderr']}")
            if c["check"] and (problem := c["check"](folder, out)):
                problems.append(problem)
        if left := os.listdir(env["TMPDIR"]):
            problems.append(f"a run's private folder was left: {left}")
            shutil.rmtree(env["TMPDIR"])
            os.makedirs(env["TMPDIR"])
        if problems:
            failed += 1
            print(f"FAIL {c['name']}:\n  " + "\n  ".join(problems))
        else:
            print(f"ok   {c['name']}")
    print(f"{ran - failed} of {ran} cases as expected, {len(CASES) - ran} skipped")
    return 1 if failed else 0


sys.exit(main())
