#!/usr/bin/env bash
# Runs one scripted headless case: run_case.sh VOLTRIM CASE_DIR DATA_DIR WORK_DIR
#
# The work directory gets the shipped data files, then the case's own files (fixtures), and the
# program runs there with the case's script.txt. Then:
#   fixtures    the name of a folder beside the cases whose files several cases share; they are
#               copied in before the case's own
#   status      expected exit status (default 0)
#   args        extra command-line words, one line (for example --no-mouse)
#   expect/F    the run must leave a file F in the work directory with exactly these bytes
#   check.sh    further checks, run in the work directory with bash; must exit 0 (lib/ has
#               helpers for them: $E2E_LIB/checks.sh for bash, `from checks import *` in Python)
# With VOLTRIM_UPDATE_GOLDEN=1 the expected files are rewritten from the run instead.
set -u
voltrim=$1 case=$2 data=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
cp -r "$data"/. "$work"/ 2>/dev/null
[ -f "$case/fixtures" ] && cp -a "$(dirname "$case")/$(cat "$case/fixtures")"/. "$work"/
for f in "$case"/*; do
  name=$(basename "$f")
  case "$name" in script.txt|status|args|expect|check.sh|fixtures) ;; *) cp -r "$f" "$work"/ ;; esac
done
args=()
[ -f "$case/args" ] && read -r -a args < "$case/args"
want=0
[ -f "$case/status" ] && want=$(cat "$case/status")
( cd "$work" && timeout 60 "$voltrim" --headless --script "$case/script.txt" "${args[@]}" ) >"$work/.stdout" 2>"$work/.stderr"
got=$?
fail=0
if [ "$got" != "$want" ]; then
  echo "exit status $got, expected $want"; cat "$work/.stderr"; fail=1
fi
if [ -d "$case/expect" ]; then
  for f in "$case"/expect/*; do
    name=$(basename "$f")
    if [ "${VOLTRIM_UPDATE_GOLDEN:-0}" = 1 ]; then
      cp "$work/$name" "$f" && echo "rewrote $name"
    elif ! cmp -s "$f" "$work/$name"; then
      echo "--- $name differs from the expected file:"
      diff "$f" "$work/$name" | head -40
      fail=1
    fi
  done
fi
if [ -f "$case/check.sh" ]; then
  lib=$(cd "$(dirname "${BASH_SOURCE[0]}")/lib" && pwd)
  ( cd "$work" && E2E_LIB=$lib PYTHONPATH=$lib bash "$case/check.sh" ) || { echo "check.sh failed"; fail=1; }
fi
exit $fail
