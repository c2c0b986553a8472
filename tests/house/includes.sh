#!/usr/bin/env bash
# What each part of the program may include: the window library only in its backend, the browser's
# only in its own, and the game only the PC it was written for (platform/pc), never a backend, the
# host or the script runner. Prints every file that breaks a rule and fails.
# Usage: includes.sh SRC_DIR
set -uo pipefail
src=$1
status=0

# offenders DESCRIPTION PATTERN ALLOWED_DIR FILES...: the files that include PATTERN outside
# ALLOWED_DIR (an empty one allows none)
offenders() {
  local what=$1 pattern=$2 allowed=$3
  shift 3
  local hits
  hits=$(grep -lE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$pattern" "$@" 2>/dev/null)
  [ -n "$allowed" ] && hits=$(grep -v "^$allowed" <<<"$hits")
  if [ -n "$hits" ]; then
    echo "$what:" >&2
    echo "$hits" >&2
    status=1
  fi
}

all=$(find "$src" -name '*.h' -o -name '*.cpp')
# shellcheck disable=SC2086
offenders "include SDL outside src/platform/sdl" 'SDL' "$src/platform/sdl/" $all
# shellcheck disable=SC2086
offenders "include emscripten outside src/platform/web" 'emscripten' "$src/platform/web/" $all

game=$(find "$src"/video "$src"/input "$src"/level "$src"/player "$src"/game "$src"/frontend \
            "$src"/editor -name '*.h' -o -name '*.cpp')
# shellcheck disable=SC2086
offenders "game code that includes platform headers other than platform/pc" \
          'platform/(host|script|headless|sdl|web|backend)' "" $game
exit $status
