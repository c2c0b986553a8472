#!/usr/bin/env bash
# Runs a program of the browser build under node: node-wasm.sh PROGRAM.js ARGS...
# Debian's emscripten leaves its node modules in Debian's node folder, and node's experimental
# fetch would take the place of the loader's own file reading.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}
exec node --no-experimental-fetch "$@"
