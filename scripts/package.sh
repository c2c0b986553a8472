#!/usr/bin/env bash
# Builds the Debian package dist/voltrim_<version>_<arch>.deb: a Release build of its own,
# configured for the prefix /usr with Debian's hardening flags, packed by CPack from its install
# tree. Usage: scripts/package.sh [BUILD_DIR [DIST_DIR]] (default build-package/ and dist/).
# Install the result with: sudo apt install ./dist/voltrim_<version>_<arch>.deb
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/setup.sh"
build=$(realpath -m "${1:-$root/build-package}")
dist=$(realpath -m "${2:-$root/dist}")

# The flags a Debian package is built with (fortified, stack protector, read-only relocations);
# the project's own options (no contraction of floating-point operations) come after them; all
# hardening, so also immediate binding and position-independent programs; the window's module is
# linked with the same flags.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# An empty data directory: the programs read the shipped files from /usr/share/voltrim.
# The programs go to /usr/games, as Debian's section for games asks.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games -DVOLTRIM_DATA_INSTALL_DIR= -DVOLTRIM_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$jobs"
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
mkdir -p "$dist"
for deb in "$build"/cpack/*.deb; do
  cp "$deb" "$dist/"
  echo "$dist/$(basename "$deb")"
done
