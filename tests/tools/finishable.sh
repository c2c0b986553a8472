#!/usr/bin/env bash
# finishable.sh VOLTRIM VOLTRIM_LEVEL DATA_DIR WORK_DIR
#
# The levels of tests/tools/levels/NAME/ are finished by the game in ways the level solver once
# called impossible: each folder holds NAME.lvx, the way as a headless script NAME.txt, the
# fall-through level it needs (leveld.lvd) where the way falls into one of its own, and the level
# of a game played before it where the way needs what that game left. The real
# program plays each way to the exit, and the solver must not answer "no way exists" (exit 1)
# for it: it finds a way (0) or none within its limits (3).
set -u
voltrim=$1 level_tool=$2 data=$3 work=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../e2e/lib/checks.sh"

for case in "$here"/levels/*/; do
  name=$(basename "$case")
  dir=$work/$name
  rm -rf "$dir" && mkdir -p "$dir" && cp -r "$data"/. "$dir"/ && cp "$case"/* "$dir"/
  cd "$dir"
  check "$name: the game plays the way" timeout 120 "$voltrim" --headless --script "$name.txt"
  check "$name: the way reaches the exit" grep -q '"ext":1,' solved.json
  timeout 120 "$level_tool" solve "$name.lvx" --max-memory 48 >solve.out 2>&1
  status=$?
  if [ "$status" != 0 ] && [ "$status" != 3 ]; then
    echo "FAILED: $name: the solver answered with exit status $status:"
    cat solve.out
    fail=1
  fi
done
exit $fail
