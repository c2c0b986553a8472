#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined-behaviour sanitizers on)
# and runs each for SECONDS (default 30), side by side, starting from its seeds in
# fuzz/corpus/<target>/.
# Prints executions, time and crashes per target; fails when any target crashed. What a run
# finds is kept in fuzz/out/<target>/: the grown corpus, and the input of a crash.
#
# Without a clang that can build libFuzzer targets (clang and libclang-rt-14-dev on Debian) it
# says so and skips, with status 0; VOLTRIM_FUZZ_REQUIRED=1 makes that a failure.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=${1:-30}
build="$root/build-fuzz"
out="$root/fuzz/out"

skip() {
  echo "fuzz: skipped: $*" >&2
  [ "${VOLTRIM_FUZZ_REQUIRED:-0}" = 1 ] && exit 1
  exit 0
}

"$root/scripts/setup.sh" --fuzz || echo "fuzz: could not install clang and libclang-rt-14-dev" >&2

cxx=""
for c in clang++ clang++-14; do
  if command -v "$c" >/dev/null 2>&1; then cxx=$(command -v "$c"); break; fi
done
[ -n "$cxx" ] || skip "no clang++ found (install clang and libclang-rt-14-dev)"
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
"$cxx" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1 ||
  skip "$cxx cannot link libFuzzer with the sanitizers (install libclang-rt-14-dev)"

echo "=== fuzz build ($cxx)"
configure "$build" -DCMAKE_CXX_COMPILER="$cxx" -DVOLTRIM_FUZZ=ON -DVOLTRIM_SDL=OFF -DVOLTRIM_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzzers -j"$jobs"

targets=()
for src in "$root"/fuzz/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done

# fuzz_one TARGET: one target for SECONDS; its line of the summary into $out/TARGET/result.
fuzz_one() {
  local t=$1 seeds before after status=0 start end execs crashes took
  mkdir -p "$out/$t/corpus"
  seeds="$root/fuzz/corpus/$t"
  [ -d "$seeds" ] || seeds=""
  before=$(find "$out/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  start=$(date +%s.%N)
  # Absolute paths: the targets run in a scratch directory of their own.
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$out/$t/" "$out/$t/corpus" ${seeds:+"$seeds"} >"$out/$t/log.txt" 2>&1 || status=$?
  end=$(date +%s.%N)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t/log.txt" | tail -1)
  after=$(find "$out/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  crashes=$((after - before))
  if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then
    crashes=1  # died without leaving an input: see the log
  fi
  if [ "$crashes" -ne 0 ]; then
    grep -E 'ERROR|invariant broken|runtime error|SUMMARY' "$out/$t/log.txt" | head -5 >&2 || true
    echo "fuzz_$t: see $out/$t/log.txt and the input it left in $out/$t/" >&2
  fi
  took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  printf '%-12s %12s %8s %8d\n' "$t" "${execs:-?}" "$took" "$crashes" >"$out/$t/result"
}

# The targets side by side, one core each (at most $jobs at a time), each for the whole SECONDS.
echo "=== ${#targets[@]} fuzz targets side by side, ${seconds} s each"
for t in "${targets[@]}"; do
  rm -f "$out/$t/result"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$t" &
done
wait
failed=0
for t in "${targets[@]}"; do
  # A target that left no summary line died in the script itself.
  [ -f "$out/$t/result" ] && [ "$(awk '{ print $4 }' "$out/$t/result")" = 0 ] || failed=1
done

echo
printf '%-12s %12s %8s %8s\n' target executions seconds crashes
for t in "${targets[@]}"; do cat "$out/$t/result" 2>/dev/null || echo "$t: no result"; done
exit $failed
