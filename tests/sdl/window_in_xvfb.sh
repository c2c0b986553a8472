#!/usr/bin/env bash
# The window under a real X server, driven by xdotool as a person would drive it:
#   - on a French (AZERTY) and a German (QWERTZ) keyboard, the menu's z, a password, the editor's
#     block letters and a file name reach the game as the letters on the keys, and the recording
#     names those letters; the signs too: the editor's ? and / draw the legend, = pastes, and - and
#     . go into a file name, wherever the layout puts them and whether it wants Shift for them or
#     not; the menus' digits work on AZERTY's top row without Shift and with it;
#   - a window resized to 32767 x 32767 comes back to a size it can be drawn at, and the program
#     goes on;
#   - Alt+Enter with no window manager makes the window fill the screen, and gives it its size back;
#   - a script of an editor session replayed in the window, with the pointer over the window, the
#     window resized and fullscreen switched with Alt+Enter meanwhile, gives the dumps and the
#     saved level of the same script run headless: the person's input is not the replay's.
# Needs Xvfb, xdotool and setxkbmap (packages xvfb, xdotool, x11-xkb-utils); without them it is
# skipped (exit status 77). About 60 s.
#   tests/sdl/window_in_xvfb.sh BUILD/voltrim [WORK_DIR]
set -eu
voltrim=$(realpath "$1")
work=${2:-$(mktemp -d)}
data=$(dirname "$(realpath "$0")")/../../data
checks_lib=$(dirname "$(realpath "$0")")/../e2e/lib
for tool in Xvfb xdotool setxkbmap; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

for n in $(seq 70 89); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
export DISPLAY=:$n
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER WAYLAND_DISPLAY
# For a sanitized build: what the libraries under SDL leave behind is not the program's.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# -noreset: the layout set by setxkbmap outlives the client that set it.
Xvfb "$DISPLAY" -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
game=
trap 'status=$?; [ -z "$game" ] || kill $game 2>/dev/null; kill $xvfb 2>/dev/null; exit $status' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done

fail=0
check() {  # check WHAT COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi
}
key() { xdotool key "$@"; sleep 0.25; }
# A pixel of the 320 x 200 screen as a place in the window, whatever its size.
to() { xdotool mousemove $((X + ($1 * 2 + 1) * WIDTH / 640)) $((Y + ($2 * 2 + 1) * HEIGHT / 400)); sleep 0.15; }
# The block letter of a cell (column, row) of a saved level.
cell() { tr -d '\r\n' < "$1" | cut -c $(($3 * 32 + $2 + 1)); }
# The keys the recording says the game read, pressed, in order, on one line; the PC's Shift, which
# comes and goes with the signs as the US layout wants it, left out.
presses() { sed -n 's/^press //p' rec.txt | grep -vx lshift | tr '\n' ' '; }
# How many times the legend came up in the shots sN.png, in order: runs of shots whose left part
# below the second row is the legend's, as a headless run shows it.
legends() {
  python3 - "$checks_lib" "$work/legend/legend.png" $(ls s*.png | sort -t s -k 2 -n) <<'PY'
import struct, sys
sys.path.insert(0, sys.argv[1])
from checks import png
def part(path):
    with open(path, "rb") as f:
        if struct.unpack(">I", f.read(24)[16:20])[0] != 320:
            return None  # the text screen
    return [row[:64] for row in png(path)[40:200]]
legend, runs, shown = part(sys.argv[2]), 0, False
for shot in sys.argv[3:]:
    now = part(shot) == legend
    runs += now and not shown
    shown = now
print(runs)
PY
}

# The legend as the headless program draws it, the pointer away from it.
mkdir -p "$work/legend" && cp -r "$data"/. "$work/legend"/
printf '%s\n' "tap space" "wait 100" "tap 4" "tap enter" "wait 50" "mouse 300 150" "wait 20" \
  "tap /" "wait 20" "shot legend.png" > "$work/legend/script.txt"
(cd "$work/legend" && "$voltrim" --headless --script script.txt)

# session LAYOUT ONE FOUR: the keysyms of the keys that show 1 and 4 on that layout (unshifted).
# xdotool presses a keysym's key with the Shift the layout wants for it: `key 4` is Shift and the
# 4 key on AZERTY.
session() {
  local layout=$1 one=$2 four=$3
  setxkbmap "$layout"
  rm -rf "$work/$layout" && mkdir -p "$work/$layout" && cp -r "$data"/. "$work/$layout"/
  cd "$work/$layout"
  for i in $(seq 1 100); do echo "wait 500"; echo "text t$i.txt"; echo "shot s$i.png"; done > dumps.txt
  "$voltrim" --record rec.txt --script dumps.txt 2>window.err &
  game=$!
  local win
  win=$(timeout 20 xdotool search --sync --onlyvisible --name Voltrim | head -1)
  [ -n "$win" ] || { echo "FAILED: no window ($layout)"; cat window.err; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y, WIDTH, HEIGHT
  to 160 100
  sleep 0.5
  key space                                            # the intro
  key z Return                                         # the menu's second option
  xdotool type --delay 150 kwoz; sleep 0.8
  key Return
  # The game reads Esc as held at a frame: held a while, as a person holds it.
  sleep 1; xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
  sleep 3                                              # the game's end picture
  key "$four" Return                                   # the editor
  local c=2 letter
  for letter in q w y m a b; do to $((c * 10 + 5)) 25; key $letter; c=$((c + 1)); done
  to 25 25; xdotool click 1; sleep 0.25                # copies the q
  to 95 25; key equal                                  # pastes it in column 9
  # Each of ? and / draws the legend; a move of the pointer draws the level over it again.
  to 300 150; key question; sleep 1.2
  to 300 160; sleep 1.2
  key slash; sleep 1.2
  to 300 150; sleep 1.2
  key Escape "$one"                                    # editor menu: save
  xdotool type --delay 150 q-w.ym; key Return
  key Escape "$four"                                   # editor menu: quit
  key 4 Return                                         # the editor again, by 4 with Shift on AZERTY
  key Escape 4                                         # and out of it so
  if [ "$layout" = de ]; then
    xdotool windowsize "$win" 32767 32767; sleep 1.5
    check "the program goes on after a resize to 32767 x 32767" kill -0 $game
    WIDTH=32767 HEIGHT=32767
    eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
    check "the window comes back to at most 8192 x 8192 ($WIDTH x $HEIGHT)" \
      test "$WIDTH" -le 8192 -a "$HEIGHT" -le 8192
  fi
  key Escape Return y                                  # quit, confirmed
  sleep 0.5; key space                                 # the closing line's key
  wait $game || { echo "FAILED: the window run ($layout) failed"; cat window.err; fail=1; }
  game=

  check "$layout: the password prompt shows the typed kwoz" \
    grep -qh "Enter a level password: kwoz" t*.txt
  check "$layout: the recording names z, k w o z, 4, q w y m a b, =, ?, /, 1, q-w.ym and 4s" \
    eval 'presses | grep -q "z enter k w o z enter .*4 enter q w y m a b = / / esc 1 q - w . y m enter esc 4 4 enter esc 4 "'
  check "$layout: ? and / each drew the legend" test "$(legends)" = 2
  check "$layout: the level is saved as q-w.ym.lvx" test -f q-w.ym.lvx
  if [ -f q-w.ym.lvx ]; then
    check "$layout: the editor placed the blocks q w y m a b, and = pasted the q" \
      test "$(for col in 2 3 4 5 6 7 8 9; do cell q-w.ym.lvx $col 2; done | tr -d '\n')" = qwymabaq
  fi
}

replay() {
  setxkbmap us
  local here=$work/replay
  rm -rf "$here" && mkdir -p "$here/window" "$here/headless"
  cp -r "$data"/. "$here/window"/ && cp -r "$data"/. "$here/headless"/
  {
    printf 'wait 300\ntap space\nwait 300\ntap 4\ntap enter\nwait 400\ntap b\nwait 100\n'
    printf 'state s1.json\n'
    for i in $(seq 1 12); do printf 'wait 250\ntap c\nstate m%d.json\n' "$i"; done
    printf 'mouse 100 50\nwait 100\ntap d\nwait 100\nstate s2.json\ntap esc\nwait 100\ntap 1\n'
    printf 'wait 100\ntype mine\ntap enter\nwait 300\ntap esc\nwait 100\ntap 4\nwait 300\n'
    printf 'state s3.json\ntap esc\ntap enter\nwait 200\ntap y\nwait 300\ntap space\nwait 200\n'
  } > "$here/script.txt"
  (cd "$here/headless" && "$voltrim" --headless --script ../script.txt) ||
    { echo "FAILED: the headless run"; fail=1; return; }
  cd "$here/window"
  "$voltrim" --script ../script.txt 2>window.err &
  game=$!
  local win
  win=$(timeout 20 xdotool search --sync --onlyvisible --name Voltrim | head -1)
  [ -n "$win" ] || { echo "FAILED: no window (replay)"; cat window.err; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$win")"
  to 40 90                                             # the pointer rests over the window
  sleep 1.2
  to 200 30; xdotool click 1                           # moved and clicked
  xdotool windowsize "$win" 900 700; sleep 0.4         # resized under a still pointer
  to 60 60; xdotool key alt+Return; sleep 0.6          # fullscreen, with no window manager
  eval "$(xdotool getwindowgeometry --shell "$win")"
  check "fullscreen with no window manager fills the screen (${WIDTH}x${HEIGHT}+$X+$Y)" \
    test "${WIDTH}x${HEIGHT}+$X+$Y" = 1024x768+0+0
  to 250 150; xdotool key alt+Return; sleep 0.4        # and back
  eval "$(xdotool getwindowgeometry --shell "$win")"
  check "and back to its size (${WIDTH}x${HEIGHT})" test "${WIDTH}x${HEIGHT}" = 900x700
  xdotool key x; to 10 10
  wait $game || { echo "FAILED: the window replay failed"; cat window.err; fail=1; }
  game=
  local name differ=0
  for name in mine.lvx s1.json s2.json s3.json m{1..12}.json; do
    cmp -s "$here/headless/$name" "$name" || { echo "  differs: $name"; differ=1; }
  done
  check "a replay in the window, pointed at, resized and fullscreened, gives headless's dumps and level" \
    test $differ = 0
}

session fr ampersand apostrophe
session de 1 4
replay
exit $fail
