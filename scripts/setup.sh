#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (with the X server and tools the window
# is tested under), only those that are missing; does nothing when every one is there.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev googletest libgtest-dev)
# scripts/package.sh and its test: the libraries' dependencies, the metainfo check, the linter.
packages+=(dpkg-dev appstream lintian)
# The window's test under a real X server with other keyboard layouts.
packages+=(xvfb xdotool x11-xkb-utils)
# scripts/fuzz.sh asks for the fuzz targets' compiler and its sanitizer runtimes instead, and
# scripts/web.sh for the browser build's compiler, node and the browser its tests drive.
if [ "${1:-}" = --fuzz ]; then
  packages=(clang libclang-rt-14-dev)
elif [ "${1:-}" = --web ]; then
  packages=(cmake make emscripten googletest chromium)
  # A node that came from elsewhere (with its own npm) is used as it is.
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
