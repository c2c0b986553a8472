#!/usr/bin/env bash
# Sets up what is missing, then builds and runs the whole test suite twice: the normal build and
# a build with AddressSanitizer and UndefinedBehaviorSanitizer; then the browser build, its tests
# under node and the page's tests in headless Chromium; then runs the fuzz targets.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/setup.sh"

# Tests of the window backend need no display.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fi

run_suite() {
  local dir=$1
  shift
  echo "=== $(basename "$dir")"
  configure "$dir" "$@"
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

run_suite "$root/build"
run_suite "$root/build-sanitize" -DVOLTRIM_SANITIZE=ON

# The browser build: the unit tests and scripted cases under node, then the page itself (its
# level runs are compared with the normal build's program).
echo "=== build-web"
"$root/scripts/setup.sh" --web
build_web
(cd "$root/build-web" && ctest --output-on-failure -j"$jobs")
(cd "$root/tests/web" && npm ci --no-audit --no-fund && VOLTRIM_NATIVE="$root/build/voltrim" npm test)
# Each fuzz target for 30 s; skipped with a message where clang cannot build them.
"$root/scripts/fuzz.sh" 30
echo "All tests passed."
