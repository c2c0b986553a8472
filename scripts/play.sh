#!/usr/bin/env bash
# Sets up what is missing, builds every program the install puts in bin/ (the game and the level
# tool: build/voltrim, build/voltrim-level) and starts the game with its player's folder in
# build/home (where the levels made in the editor, the screenshots and the progress are kept, so
# nothing lands in the checkout). Arguments go to the game, e.g. --fullscreen, --scale 3, or
# --dir DIR for another folder. VOLTRIM_BUILD_DIR builds elsewhere than build/ (the test of this
# script does).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/setup.sh"
build=${VOLTRIM_BUILD_DIR:-$root/build}
configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target voltrim-programs -j"$jobs"
exec "$build/voltrim" --dir "$build/home" "$@"
