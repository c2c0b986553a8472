#!/usr/bin/env bash
# Runs, each played in an empty folder: run.sh VOLTRIM VOLTRIM_LEVEL DATA_DIR WORK_DIR MODE
#
# The runs: the shipped levels' ways (../levels/levels.txt), each with its level and the
# fall-through level put at its head, and the tests' own levels (runs.txt) made into runs by
# `voltrim-level solve --out --run`. MODE:
#   headless  every run played headless: the exit reached, in the level its row names; the folder
#             it played in holds its dumps and nothing else, and no private folder is left
#   window    the same, and every run played in the window (SDL's offscreen driver) at once beside
#             a busy loop on every core: the same dumps as headless, byte for byte
#   record    sessions in the window recorded with --record-run, in a folder of the user's own
#             levels; each run replays headless in an empty folder to the same dumps
set -u
voltrim=$1 tool=$2 data=$3 work=$4 mode=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
levels=$here/../levels
. "$here/../lib/checks.sh"
rm -rf "$work" && mkdir -p "$work/runs" "$work/tmp"
# Where every run makes its private folder: it must be empty again after each.
export TMPDIR=$work/tmp
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# file_lines NAME LEVEL: a level of 640 letters as a run carries it
file_lines() { echo "file $1"; tr -d ' \t\r\n' <"$2" | fold -w 128; echo; }

# play DIR RUN [options...]: the run in DIR, a new empty folder; a failure is noted in
# $work/failures, so that runs played at once in the background are told too
play() {
  local dir=$1 run=$2
  shift 2
  rm -rf "$dir" && mkdir -p "$dir"
  ( cd "$dir" && timeout 300 "$voltrim" --script "$run" "$@" ) >"$dir.out" 2>&1 ||
    { echo "$dir: exit status $?"; cat "$dir.out"; } >>"$work/failures"
}
failures() { [ -s "$work/failures" ] && { cat "$work/failures"; fail=1; }; }

# ends DIR LEVELNUMBER [GRID_FILE]: the run in DIR reached the exit in that level (and in the grid
# of that file), and left nothing but its dumps
ends() {
  local dir=$1 number=$2 grid_file=${3:-}
  grep -q '"ext":1,' "$dir/solved.json" 2>/dev/null || { echo "$dir: the exit was not reached"; fail=1; }
  grep -q "\"levelnumber\":$number," "$dir/solved.json" 2>/dev/null ||
    { echo "$dir: not finished in level number $number"; fail=1; }
  if [ -n "$grid_file" ]; then
    want "$dir: the level finished in" "$(grid "$dir/solved.json")" "$(tr -d '\r' <"$grid_file")"
  fi
  want "$dir: what the run left" "$(ls -A "$dir" | tr '\n' ' ')" "menu.txt solved.json "
  want "private folders left" "$(ls -A "$TMPDIR")" ""
}

# same A B FILES...: the dumps of two runs agree byte for byte
same() {
  local a=$1 b=$2 f
  shift 2
  for f in "$@"; do
    cmp -s "$a/$f" "$b/$f" || { echo "$b/$f differs from $a/$f"; diff "$a/$f" "$b/$f" | head -5; fail=1; }
  done
}

if [ "$mode" = record ]; then
  # The way through allkind as a plain script, typed at the external-level prompt, played in the
  # user's folder that holds the level and its own fall-through level: found there, as the tool
  # takes the fall-through level the game would take in the folder it runs in.
  mkdir -p "$work/user"
  cp "$here/allkind.lvx" "$here/leveld.lvd" "$work/user"/
  ( cd "$work/user" && "$tool" solve allkind.lvx --via-fall --out "$work/allkind.txt" ) >/dev/null || fail=1
  tr -d ' \t\r\n' <"$data/level5.lvd" >"$work/user/castle.lvx"
  for session in "$work/allkind.txt" "$here/editor.txt"; do
    name=$(basename "$session" .txt)
    ( cd "$work/user" && timeout 300 "$voltrim" --script "$session" --record-run "$work/$name.run" ) \
      >"$work/$name.out" 2>&1 || { echo "the window session $name: exit status $?"; cat "$work/$name.out"; fail=1; }
  done
  # The levels the sessions opened from the folder, and none the editor saved.
  want "levels in allkind.run" "$(grep '^file' "$work/allkind.run" | tr '\n' ' ')" \
       "file allkind.lvx file leveld.lvd "
  want "levels in editor.run" "$(grep '^file' "$work/editor.run" | tr '\n' ' ')" "file castle.lvx "
  play "$work/allkind-replay" "$work/allkind.run" --headless
  same "$work/user" "$work/allkind-replay" solved.json menu.txt
  ends "$work/allkind-replay" 9 "$here/leveld.lvd"
  play "$work/editor-replay" "$work/editor.run" --headless
  same "$work/user" "$work/editor-replay" loaded.json copy.json
  # The level saved in the editor stayed in the run's own folder, and went with it.
  want "what the editor's run left" "$(ls -A "$work/editor-replay" | tr '\n' ' ')" "copy.json loaded.json "
  want "private folders left" "$(ls -A "$TMPDIR")" ""
  failures
  exit $fail
fi

# The runs, with the level number and the grid each must end in.
ends_in=()
while read -r script level _ grid_file; do
  n=$((level + 1))
  { file_lines "level$n.lvd" "$data/level$n.lvd"; file_lines leveld.lvd "$data/leveld.lvd"
    cat "$levels/$script"; } >"$work/runs/${script%.txt}.run"
  [ "$grid_file" = - ] && grid_file= || grid_file=$data/$grid_file
  ends_in+=("${script%.txt} $level $grid_file")
done < <(grep '^level' "$levels/levels.txt")
while read -r level fall options; do
  name=$(basename "$level" .lvx)
  mkdir -p "$work/solve-$name"
  cp "$here/$level" "$work/solve-$name"/
  grid_file=
  if [ "$fall" != - ]; then
    cp "$here/$fall" "$work/solve-$name/leveld.lvd"
    grid_file=$here/$fall
  fi
  [ "$options" = - ] && options=
  # shellcheck disable=SC2086
  ( cd "$work/solve-$name" && "$tool" solve "$name.lvx" --out "$work/runs/$name.run" --run $options ) \
    >/dev/null || { echo "solve $level: exit status $?"; fail=1; }
  ends_in+=("$name 9 $grid_file")
done < <(grep -v '^#' "$here/runs.txt")

for row in "${ends_in[@]}"; do
  read -r name level grid_file <<<"$row"
  play "$work/headless/$name" "$work/runs/$name.run" --headless
  ends "$work/headless/$name" "$level" "$grid_file"
done

if [ "$mode" = window ]; then
  busy_cores
  runs=()
  for row in "${ends_in[@]}"; do
    read -r name _ <<<"$row"
    play "$work/window/$name" "$work/runs/$name.run" &
    runs+=($!)
  done
  wait "${runs[@]}"
  kill "${hogs[@]}" 2>/dev/null
  for row in "${ends_in[@]}"; do
    read -r name _ <<<"$row"
    same "$work/headless/$name" "$work/window/$name" solved.json menu.txt
  done
  want "private folders left" "$(ls -A "$TMPDIR")" ""
fi
failures
exit $fail
