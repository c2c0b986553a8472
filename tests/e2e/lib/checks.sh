# Helpers for the cases' checks written in bash: `. "$E2E_LIB/checks.sh"`, then `exit $fail`.
fail=0
# Notes a difference; the check goes on, so one run reports every difference.
want() { if [ "$2" != "$3" ]; then echo "$1: got '$2', want '$3'"; fail=1; fi; }
# check WHAT COMMAND...: runs the command as a check, naming WHAT when it fails; the checks go on.
check() {
  local what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what"
    fail=1
  fi
}
# busy_cores: a busy loop on every core, killed when the script exits: a loaded machine, under
# which a window must still hand the program what a headless run does. The loops are in $hogs.
busy_cores() {
  hogs=()
  for _ in $(seq "$(nproc)"); do
    ( while :; do :; done ) &
    hogs+=($!)
  done
  trap 'kill "${hogs[@]}" 2>/dev/null' EXIT
}
# The rows of the grid in a state dump, one a line; row N of them (from 0).
grid() { grep -o '"grid":\[[^]]*\]' "$1" | sed 's/"grid":\[//; s/\]$//' | tr -d '"' | tr ',' '\n'; }
row() { grid "$1" | sed -n "$(($2 + 1))p"; }
# check_install_tree SOURCE_DIR PREFIX BINDIR: the files of an install under PREFIX, the programs
# in PREFIX/BINDIR and the shipped data files as they are in SOURCE_DIR/data.
check_install_tree() {
  local src=$1 prefix=$2 bindir=$3 f
  for f in "$bindir/voltrim" "$bindir/voltrim-level" share/applications/voltrim.desktop \
           share/metainfo/example.voltrim.voltrim.metainfo.xml share/man/man6/voltrim.6.gz \
           share/man/man6/voltrim-level.6.gz share/doc/voltrim/README.md \
           share/doc/voltrim/copyright share/doc/voltrim/LICENSE share/doc/voltrim/changelog.gz \
           share/voltrim/screenshots/menu.png share/voltrim/screenshots/game.png \
           share/voltrim/screenshots/editor.png; do
    check "installed $f" test -f "$prefix/$f"
  done
  check "the metainfo's licence is MIT" \
    grep -q '<project_license>MIT</project_license>' "$prefix/share/metainfo/example.voltrim.voltrim.metainfo.xml"
  for f in "$src"/data/*.dat "$src"/data/*.lvd; do
    check "shipped $(basename "$f") as it is" cmp -s "$f" "$prefix/share/voltrim/$(basename "$f")"
  done
}
