#!/usr/bin/env bash
# Every row of levels.txt played in the window at once, beside a busy loop on every core:
# loaded.sh VOLTRIM DATA_DIR WORK_DIR. A loaded machine stretches the frames the person sees, never
# what the program is handed: each window must still give the headless run's dumps byte for byte.
set -u
voltrim=$1 data=$2 work=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../lib/checks.sh"
rm -rf "$work" && mkdir -p "$work"
busy_cores
runs=()
for script in $(awk '/^level/ { print $1 }' "$here/levels.txt"); do
  bash "$here/run.sh" "$voltrim" "$data" "$work/${script%.txt}" "$script" window \
    >"$work/${script%.txt}.log" 2>&1 &
  runs+=("$!:$script")
done
fail=0
for run in "${runs[@]}"; do
  if ! wait "${run%%:*}"; then
    echo "--- ${run#*:} under load:"
    cat "$work/$(basename "${run#*:}" .txt).log"
    fail=1
  fi
done
exit $fail
