#!/usr/bin/env bash
# One row of levels.txt: run.sh VOLTRIM DATA_DIR WORK_DIR SCRIPT [window]
#
# Plays the level's script headless and checks the end its row names: the exit reached in that
# level (the script's `state solved.json`), the menu's next password (`text menu.txt`), and for a
# row with a grid, the level the game finished in. With `window` the same script is also played in
# the window (SDL's offscreen driver) and must give the headless run's dumps byte for byte: the
# window hands the lines over on the program's clock, not on wall time.
set -u
voltrim=$1 data=$2 work=$3 script=$4 backend=${5:-headless}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../lib/checks.sh"

read -r _ level password grid_file < <(awk -v s="$script" '$1 == s' "$here/levels.txt")
[ -n "${level:-}" ] || { echo "no row for $script in levels.txt"; exit 1; }

play() {  # play DIR [options...]: the script in a fresh copy of the data files
  local dir=$1
  shift
  rm -rf "$dir" && mkdir -p "$dir" && cp -r "$data"/. "$dir"/
  ( cd "$dir" && timeout 300 "$voltrim" --script "$here/$script" "$@" ) >"$dir/.out" 2>&1 ||
    { echo "$dir: exit status $?"; cat "$dir/.out"; fail=1; }
}

play "$work/headless" --headless
cd "$work/headless"
grep -q '"ext":1,' solved.json || { echo "the exit was not reached"; fail=1; }
grep -q "\"levelnumber\":$level," solved.json || { echo "not finished in level number $level"; fail=1; }
want "menu" "$(sed -n 5p menu.txt)" "Current password = $password"
if [ "$grid_file" != - ]; then
  want "the level finished in" "$(grid solved.json)" "$(cat "$data/$grid_file")"
fi

if [ "$backend" = window ]; then
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy play "$work/window"
  for f in solved.json menu.txt; do
    cmp -s "$work/headless/$f" "$work/window/$f" ||
      { echo "the window's $f differs from the headless run's"; diff "$work/headless/$f" "$work/window/$f" | head; fail=1; }
  done
fi
exit $fail
