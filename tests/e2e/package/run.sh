#!/usr/bin/env bash
# The Debian package as a user gets it: scripts/package.sh builds it, then it is unpacked into a
# scratch root and its programs run from there. Usage: run.sh SOURCE_DIR WORK_DIR
#
# Checks the file name, that the package holds the programs, the data, the manual page, the
# desktop entry, the icons, the metainfo (valid for appstreamcli) and the files Debian asks for,
# that lintian finds no error, and that the unpacked programs work from an empty directory: the
# game headless and in a window to the main menu, voltrim-level check on a shipped level. They read their data
# from /usr/share/voltrim, so they run in a mount namespace of their own where the package's
# usr/share is mounted there and the checkout's data/ is hidden: only the package can feed them.
# Exits 77 (skipped) with a message where dpkg-deb or mount namespaces are missing.
set -euo pipefail
src=$1 work=$2
if ! command -v dpkg-deb >/dev/null; then
  echo "skipped: dpkg-deb is missing"
  exit 77
fi
if ! unshare -rm true 2>/dev/null; then
  echo "skipped: no mount namespace (unshare -rm), so the unpacked programs cannot be given /usr/share/voltrim"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work/empty"

. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

"$src/scripts/package.sh" "$work/build" "$work/dist" >"$work/package.log" 2>&1 || {
  tail -30 "$work/package.log"
  exit 1
}
deb=$work/dist/voltrim_1.0_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAILED: no $deb"; ls "$work/dist"; exit 1; }

root=$work/root
dpkg-deb -x "$deb" "$root"
check_install_tree "$src" "$root/usr" games
for size in 16 24 32 48 64 128 256; do
  check "the ${size}x$size icon" test -f "$root/usr/share/icons/hicolor/${size}x$size/apps/voltrim.png"
done
check "depends on the libraries it links" bash -c "dpkg-deb -f '$deb' Depends | grep -q libsdl2"
if command -v appstreamcli >/dev/null; then
  check "appstreamcli accepts the metainfo" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/example.voltrim.voltrim.metainfo.xml"
else
  echo "appstreamcli is missing: the metainfo is not validated"
fi
if command -v lintian >/dev/null; then
  check "lintian finds no error" lintian --fail-on error "$deb"
else
  echo "lintian is missing: the package is not linted"
fi

# The unpacked programs, in an empty directory, with only the package's data to read; the game
# also in a window no one sees, which needs the window's module where the package put it.
printf 'tap space\nwait 100\ntext menu.txt\n' >"$work/menu-script.txt"
printf 'tap space\nwait 100\ntext window-menu.txt\n' >"$work/window-script.txt"
unshare -rm bash -c "
  set -e
  mount --bind '$root/usr/share' /usr/share
  mount -t tmpfs none '$src/data'
  cd '$work/empty'
  timeout 60 '$root/usr/games/voltrim' --headless --script '$work/menu-script.txt'
  SDL_VIDEODRIVER=offscreen timeout 60 '$root/usr/games/voltrim' --script '$work/window-script.txt'
  '$root/usr/games/voltrim-level' check level1.lvd >'$work/check.out'
" >"$work/run.log" 2>&1 || { echo "FAILED: the unpacked programs"; cat "$work/run.log"; fail=1; }
check "the game reached the main menu" grep -q "Start game with the above password" "$work/empty/menu.txt"
check "and in the window" grep -q "Start game with the above password" "$work/empty/window-menu.txt"
want "voltrim-level check on the packaged level 1" "$(cat "$work/check.out" 2>/dev/null)" \
  "level1.lvd: clean: 1 start, 1 exit, 0 keys, 0 doors"
check "the checkout's data/ is still there" test -f "$src/data/level1.lvd"

[ $fail = 0 ] && echo "package: all checks passed"
exit $fail
