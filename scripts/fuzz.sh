#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for a bounded
# time over its committed seed corpus (fuzz/corpus/<target>/). New inputs go to
# build-fuzz/corpus/<target>/, crashes to build-fuzz/artifacts/, each run's log to
# build-fuzz/logs/. Fails when any target finds a crash, a leak, a sanitizer report or a broken
# invariant.
#   scripts/fuzz.sh [seconds per target, default 60]
# JOT_FUZZ_JOBS sets how many targets run at once (default: the number of cores, at most 4).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build-fuzz
targets=(dictionary_fuzzer font_fuzzer text_file_fuzzer session_fuzzer)
jobs="${JOT_FUZZ_JOBS:-$(nproc)}"
[ "$jobs" -gt ${#targets[@]} ] && jobs=${#targets[@]}

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJOT_FUZZ=ON -DJOT_WERROR=ON -DJOT_BUILD_TESTS=OFF -DJOT_BUILD_DATA=OFF > /dev/null
cmake --build "$build" --target jot_fuzzers

mkdir -p "$build/artifacts" "$build/logs"
# The longest inputs each target needs: a whole text file, or a dictionary pair with its keys.
max_len() {
  case "$1" in
    text_file_fuzzer) echo 20000 ;;
    dictionary_fuzzer) echo 8192 ;;
    session_fuzzer) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

run_target() {
  local target=$1
  mkdir -p "$build/corpus/$target"
  "$build/fuzz/$target" "$build/corpus/$target" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=20 \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
    > "$build/logs/$target.log" 2>&1
}

failed=()
running=()
for target in "${targets[@]}"; do
  run_target "$target" &
  running+=("$!:$target")
  if [ ${#running[@]} -ge "$jobs" ]; then
    entry=${running[0]}
    running=("${running[@]:1}")
    wait "${entry%%:*}" || failed+=("${entry#*:}")
  fi
done
for entry in "${running[@]}"; do
  wait "${entry%%:*}" || failed+=("${entry#*:}")
done

for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  corpus=$(find "$build/corpus/$target" "fuzz/corpus/$target" -type f | wc -l)
  echo "$target: ${runs:-?} runs, ${speed:-?} per second, corpus of $corpus inputs"
done
if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    echo "=== $target failed; the end of $build/logs/$target.log:"
    tail -n 60 "$build/logs/$target.log"
  done
  exit 1
fi
