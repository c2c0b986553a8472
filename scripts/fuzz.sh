#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined-behaviour sanitizers on)
# and runs each for SECONDS (default 30), starting from its seeds in fuzz/corpus/<target>/.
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

failed=0
results=()
for t in "${targets[@]}"; do
  mkdir -p "$out/$t/corpus"
  seeds="$root/fuzz/corpus/$t"
  [ -d "$seeds" ] || seeds=""
  before=$(find "$out/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "=== fuzz_$t, ${seconds} s"
  start=$(date +%s.%N)
  status=0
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
    failed=1
    grep -E 'ERROR|invariant broken|runtime error|SUMMARY' "$out/$t/log.txt" | head -5 >&2 || true
    echo "fuzz_$t: see $out/$t/log.txt and the input it left in $out/$t/" >&2
  fi
  took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  results+=("$(printf '%-12s %12s %8s %8d' "$t" "${execs:-?}" "$took" "$crashes")")
done

echo
printf '%-12s %12s %8s %8s\n' target executions seconds crashes
printf '%s\n' "${results[@]}"
exit $failed
