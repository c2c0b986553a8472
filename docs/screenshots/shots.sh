#!/usr/bin/env bash
# Makes the README's pictures with the headless `shot` line: the main menu, a game of level 1 and
# the editor with level 1 loaded. Usage: docs/screenshots/shots.sh [VOLTRIM] (default build/voltrim)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
voltrim=$(realpath "${1:-$root/build/voltrim}")
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/data/*.dat "$root"/data/*.lvd "$work"/
cp "$root/data/level1.lvd" "$work/level1.lvx"  # the editor loads .lvx files

shoot() {  # shoot NAME: the script on stdin, its shot FILE lines write into the work directory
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
tap enter
wait 300
press right
wait 600
press up
wait 150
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
type level1
tap enter
wait 20
mouse 160 100
wait 20
tap ?
wait 20
shot editor.png
S
echo "wrote $out/menu.png, game.png, editor.png"
