#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it in the current directory (where the
# levels made in the editor are saved). Arguments go to the game, e.g. --fullscreen, --scale 3.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/setup.sh"
configure "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target voltrim -j"$jobs"
exec "$root/build/voltrim" "$@"
