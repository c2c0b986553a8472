#!/usr/bin/env bash
# Builds the game as a web page into build-web/site/ (a folder any static web server can serve as
# it is) and serves it on 127.0.0.1, printing the URL. Installs what is missing first: Debian's
# emscripten and node (and chromium for the page's tests).
#   scripts/web.sh [--build] [PORT]   --build: stop after building
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_only=0
if [ "${1:-}" = --build ]; then
  build_only=1
  shift
fi
port=${1:-8080}

"$root/scripts/setup.sh" --web
build_web --target voltrim-web voltrim-site
echo "The page is in $root/build-web/site/"
[ "$build_only" = 1 ] && exit 0
exec node "$root/scripts/serve-site.mjs" "$root/build-web/site" "$port"
