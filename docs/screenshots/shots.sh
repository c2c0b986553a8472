#!/usr/bin/env bash
# Makes the README's pictures with the headless `shot` line: the main menu, a game and the editor
# with its legend, both on the small demonstration level below (played as an external level).
# Usage: docs/screenshots/shots.sh [VOLTRIM] (default build/voltrim)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
voltrim=$(realpath "${1:-$root/build/voltrim}")
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/data/*.dat "$work"/
cat >"$work/demo.lvx" <<'L'
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
baaaaaaaaaaaaaaaaaaaaaaaaaaaaaab
baakaaaaaaaaaaaaaaaaaaaaaaakaaab
baaaaaaaaaaaaaaaaaaaaaaaaaaaaafb
baaaaaaaaaaaaaaaaaaaaaaaaaambbbb
baaaaaaaaaaaaaaaaaaaaaaaaaamaaab
baaaaaaaaaaaaaaaaaasaaaaaabbbaab
baaaaaaaaaaaaaaaaabbbaaaaaaaaaab
baaaaaaaaaaaaaaaaaaaaaaaaaaaaaab
baaaaalaaaaaaaaaaaaaaaaaakaaaaab
bbbbbbbbdaaaaaaaaaaaaaaabbbbbbbb
baaaaaaaabdaaaaaaaaaaaacbaaaaaab
baaaaaaaaabbbbggggbbbbbbaaaaaaab
baaaaaaaaaaaaaaaaaaaaaaaaaaaaaab
baakaaaaaaaaaaaaaaaaaaaaaaaaakab
baaaaaaaaaaaaaaaaaaaaaaaaaaaaaab
baaaaaaaaaaaakaaaaaaaaaaaaaaaaab
beaaaaaaaaaaaaaaaaaaaaaahaaaasab
bbbbbbbbbbbbrrrbbbbbbbbbbbbbbbbb
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
L

shoot() {  # shoot NAME: the script on stdin; its `shot NAME.png` line writes the picture
  cat >"$work/$1.txt"
  (cd "$work" && "$voltrim" --headless --script "$1.txt")
  cp "$work/$1.png" "$out/$1.png"
}

shoot menu <<'S'
tap space
wait 100
shot menu.png
S

shoot game <<'S'
tap space
wait 100
tap 3
tap enter
wait 20
type demo
tap enter
wait 100
press right
wait 900
press up
wait 120
shot game.png
S

shoot editor <<'S'
tap space
wait 100
tap 4
tap enter
wait 50
tap esc
wait 20
tap 2
wait 20
type demo
tap enter
wait 20
mouse 200 130
wait 20
tap ?
wait 20
shot editor.png
S
echo "wrote menu.png, game.png and editor.png in $out"
