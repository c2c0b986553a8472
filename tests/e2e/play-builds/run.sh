#!/usr/bin/env bash
# scripts/play.sh as a new player runs it, in a build directory of its own: it must leave every
# program the install puts in bin/ built, so that the README's level tool works right after it.
# Usage: run.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
rm -rf "$work" && mkdir -p "$work/empty"

VOLTRIM_BUILD_DIR=$work/build "$src/scripts/play.sh" --version >"$work/play.out" 2>&1 || {
  tail -30 "$work/play.out"
  exit 1
}
. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
want "what play.sh started" "$(tail -1 "$work/play.out")" "voltrim 1.0"
for program in voltrim voltrim-level; do
  check "play.sh built $program" test -x "$work/build/$program"
done
want "voltrim-level check level1.lvd" "$(cd "$work/empty" && "$work/build/voltrim-level" check level1.lvd)" \
  "level1.lvd: clean: 1 start, 1 exit, 0 keys, 0 doors"
[ $fail = 0 ] && echo "play.sh: all checks passed"
exit $fail
