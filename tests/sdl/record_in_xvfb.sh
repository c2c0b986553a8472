#!/usr/bin/env bash
# A session in the real window, recorded and replayed headless: the same files, the same states
# and the same screens at the same input points. Needs Xvfb and xdotool; takes about 40 s of real
# time, so it is run by hand, not by ctest:
#   tests/sdl/record_in_xvfb.sh BUILD/voltrim [WORK_DIR]
# The person is xdotool: it builds a small level in the editor with keys and the mouse (a copy
# drag and a paste too), saves it, plays it from the menu with the arrow keys, and quits. While it
# plays, a script in the window asks for a state and a screen shot every second; the recording
# keeps those lines, so the replay writes the same files at the same points.
set -eu
voltrim=$(realpath "$1")
work=${2:-$(mktemp -d)}
data=$(dirname "$(realpath "$0")")/../../data
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done
rm -rf "$work/window" "$work/replay"
mkdir -p "$work/window" "$work/replay"
cp -r "$data"/. "$work/window"/
cp -r "$data"/. "$work/replay"/

display=:$((90 + RANDOM % 9))
Xvfb $display -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display

{
  for i in $(seq 1 40); do
    echo "wait 1000"
    echo "state s$i.json"
    echo "shot s$i.png"
  done
} > "$work/window/dumps.txt"

cd "$work/window"
"$voltrim" --record rec.txt --script dumps.txt 2>window.err &
game=$!
sleep 1.5
win=$(xdotool search --sync --onlyvisible --name Voltrim | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y: where the window is
# Keys and the pointer go through the X server's test extension, as a person's would; with no
# window manager the keys go to the window under the pointer.
key() { xdotool key "$@"; sleep 0.2; }
# A pixel of the 320 x 200 screen as a place in the 640 x 480 window.
to() { xdotool mousemove $((X + $1 * 2 + 1)) $((Y + $2 * 12 / 5 + 1)); sleep 0.15; }
to 160 100

key a                                 # the intro
key 4 Return                          # the editor
for x in 5 15 25 35 45 55 65 75 85 95 105; do to $x 155; key b; done   # a floor on row 15
to 15 145; key e                      # the start marker above it
to 105 145; key f                     # the exit at its end
to 25 125; key b                      # a block to copy
to 25 125; xdotool mousedown 1; sleep 0.2
to 36 136; sleep 0.2; xdotool mouseup 1; sleep 0.3
to 65 125; key equal                  # pasted over the floor
key Escape 1                          # editor menu: save
xdotool type --delay 150 lv1; key Return
key Escape 4                          # editor menu: quit
key 3 Return                          # the main menu: external level
xdotool type --delay 150 lv1; key Return
sleep 0.5
xdotool keydown Right; sleep 1.2; xdotool keyup Right
key Up; sleep 0.6
xdotool keydown Left; sleep 0.7; xdotool keyup Left
sleep 0.5; key Escape                 # the game ends; its end picture stays 2 s
sleep 3
key Escape Return y                   # quit, confirmed
sleep 0.5; key space                  # the closing line's key
wait $game || { echo "the window run failed"; cat window.err; exit 1; }

cd "$work/replay"
"$voltrim" --headless --script ../window/rec.txt 2>replay.err || { cat replay.err; exit 1; }

fail=0
count=0
for f in ../window/lv1.lvx ../window/s*.json ../window/s*.png; do
  name=$(basename "$f")
  count=$((count + 1))
  if ! cmp -s "$f" "$name"; then
    echo "differs: $name"
    fail=1
  fi
done
echo "$count files compared, recording of $(grep -c . ../window/rec.txt) lines in $work"
exit $fail
