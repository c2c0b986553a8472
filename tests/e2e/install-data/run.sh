#!/usr/bin/env bash
# The install as a person or a packager does it: a build configured for a scratch prefix,
# installed with `cmake --install`; then the installed programs run from directories outside the
# prefix. Usage: run.sh SOURCE_DIR WORK_DIR [SDL ON/OFF [BUILD_DIR]]
# BUILD_DIR: a build of the project to configure again for the prefix (the test play.builds
# leaves one; only what the prefix changes is compiled again); without it, a build of its own.
#
# Checks that the files land in the usual places, that a game started in an empty directory plays
# the shipped level from the installed data directory (also in the window, where the build has
# one, through the installed window module), that a level file in the current directory wins over
# it, that the editor saves into the current directory, and that voltrim-level finds the installed
# files too; then that the install, moved to another place, still finds its data beside the
# program or through XDG_DATA_DIRS, and that a person's game keeps its files in the user folder.
set -euo pipefail
src=$1 work=$2 sdl=${3:-OFF} build=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$work/prefix
rm -rf "$work" && mkdir -p "$work"

. "$here/../lib/checks.sh"

if [ -n "$build" ]; then
  [ -f "$build/CMakeCache.txt" ] || { echo "FAILED: no build in $build to install from"; exit 1; }
else
  build=$work/build
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >"$work/configure.log"
fi
cmake -S "$src" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" -DVOLTRIM_TESTS=OFF \
  -DVOLTRIM_SDL="$sdl" >>"$work/configure.log"
cmake --build "$build" --target voltrim voltrim-level voltrim-icon-files voltrim-compressed-docs \
  -j"$(nproc 2>/dev/null || echo 2)" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
cmake --install "$build" >"$work/install.log"

data=$prefix/share/voltrim
check_install_tree "$src" "$prefix" bin
check "level1.lvd is shipped" test -f "$data/level1.lvd"
check "no fonts installed: they are compiled in" test ! -e "$data/fonts"
check "the desktop entry starts voltrim" \
  grep -qx 'Exec=voltrim' "$prefix/share/applications/voltrim.desktop"
check "the desktop entry names the icon" grep -qx 'Icon=voltrim' "$prefix/share/applications/voltrim.desktop"
png_size() {  # the width x height a PNG file's header gives
  python3 -c 'import struct, sys; w, h = struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]); print(f"{w}x{h}")' "$1"
}
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
  check "the $size icon" test "$(png_size "$prefix/share/icons/hicolor/$size/apps/voltrim.png")" = $size
done
check "the version" test "$("$prefix/bin/voltrim" --version)" = "voltrim 1.0"

# The installed programs, each run in a directory of its own away from the checkout.
run() {  # run DIR SCRIPT: the installed game, headless, in DIR
  (cd "$1" && timeout 60 "$prefix/bin/voltrim" --headless --script "$here/$2") >"$1/.out" 2>&1
}
grid_of() {  # the level's 20 rows of 32 letters, as the game's state shows its grid
  python3 -c 'import sys; t = "".join(c for c in open(sys.argv[1]).read() if c.isalpha()); print("\n".join(t[i:i + 32] for i in range(0, 640, 32)))' "$1"
}
state_grid() {
  python3 -c 'import json, sys; print("\n".join(json.load(open(sys.argv[1]))["grid"]))' "$1"
}

mkdir "$work/empty"
check "a game in an empty directory" run "$work/empty" play.txt
check "plays the installed level 1" test "$(state_grid "$work/empty/game.json")" = "$(grid_of "$data/level1.lvd")"

mkdir "$work/own"
cp "$here/level1.lvd" "$work/own/"
check "a game beside a level file of its own" run "$work/own" play.txt
check "plays the level of the current directory" test "$(state_grid "$work/own/game.json")" = "$(grid_of "$here/level1.lvd")"

mkdir "$work/editor"
check "the editor" run "$work/editor" edit.txt
check "saves into the current directory" test -f "$work/editor/mine.lvx"
check "and nowhere else" test ! -e "$data/mine.lvx"

if [ "$sdl" = 1 ] || [ "$sdl" = ON ]; then
  mkdir "$work/window"
  check "the window's module is installed" test -n "$(find "$prefix" -name voltrim-window.so)"
  check "a game in the window from the install" \
    bash -c "cd '$work/window' && SDL_VIDEODRIVER=offscreen timeout 60 '$prefix/bin/voltrim' --script '$here/play.txt' >.out 2>&1"
  check "plays the installed level 1 there" test "$(state_grid "$work/window/game.json")" = "$(grid_of "$data/level1.lvd")"
fi

mkdir "$work/tools"
check "voltrim-level checks the installed level" \
  bash -c "cd '$work/tools' && '$prefix/bin/voltrim-level' check level1.lvd >/dev/null"
check "and draws it with the installed pictures" \
  bash -c "cd '$work/tools' && '$prefix/bin/voltrim-level' render level1.lvd level1.png && test -s level1.png"

if [ "$sdl" = 1 ] || [ "$sdl" = ON ]; then
  # A person's game (no script) starts in the user folder, made on first use, wherever it was
  # started from.
  check "a person's game from /" bash -c "cd / && HOME='$work/home' XDG_DATA_HOME= SDL_VIDEODRIVER=offscreen \
    '$prefix/bin/voltrim' --time-limit 200 --no-config 2>/dev/null; test \$? = 3"
  check "makes the user folder" test -d "$work/home/.local/share/voltrim"
fi

# The install moved elsewhere, as a package unpacked in another place: the data beside the program.
mv "$prefix" "$work/moved"
mkdir "$work/moved-run"
prefix=$work/moved
check "a game of the moved install" run "$work/moved-run" play.txt
check "plays the level beside the program" \
  test "$(state_grid "$work/moved-run/game.json")" = "$(grid_of "$work/moved/share/voltrim/level1.lvd")"
# And with its data only in a folder XDG_DATA_DIRS names.
mkdir -p "$work/xdg" "$work/xdg-run"
mv "$work/moved/share/voltrim" "$work/xdg/voltrim"
check "a game with the data in XDG_DATA_DIRS" \
  bash -c "cd '$work/xdg-run' && XDG_DATA_DIRS='$work/none:$work/xdg' timeout 60 '$prefix/bin/voltrim' --headless --script '$here/play.txt' >/dev/null 2>&1"
check "plays the level XDG_DATA_DIRS holds" \
  test "$(state_grid "$work/xdg-run/game.json")" = "$(grid_of "$work/xdg/voltrim/level1.lvd")"

[ $fail = 0 ] && echo "install: all checks passed"
exit $fail
