#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark of docs/PERFORMANCE.md in one go on this machine: installs what they
# need (the build's packages, and nano, vim and valgrind, which only the benchmarks use),
# builds into BUILD_DIR (default build-perf), and runs
#   1. the Google Benchmark program: the editor's operations timed,
#   2. bench/callgrind.sh: their instructions counted, and the ratios,
#   3. the side-by-side keystroke run of jot, nano and vim through a pseudo-terminal,
#   4. the conversion of the Japanese manual pages' words (manpages-ja) with the dictionary
#      built in the sources' order, the one ranked by the word model alone, and the build's
#      own (the model and the Japanese texts together).
# Everything printed is kept in BUILD_DIR/bench-results/.
#
#   bench/run.sh                 # all four
#   bench/run.sh compare         # only the side-by-side run (or: operations, instructions,
#                                # ranking)
#
# Variables: BUILD_DIR, KEYS (2000), ROUNDS (3), WORKLOAD (typing, or words), CPU (the CPU
# the side-by-side run is held to; default the last one this shell may use), BEFORE (an older
# build's jot, run beside the others in the same side-by-side run).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-perf}
what=${1:-all}

# The benchmarks' own packages, on top of the build's.
bench_packages=(nano vim valgrind manpages-ja manpages-ja-dev)
mapfile -t packages < <(grep -v '^#' scripts/packages.txt | grep -v '^$')
missing=()
for p in "${packages[@]}" "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJOT_BUILD_BENCH=ON > /dev/null
cmake --build "$build" --target jot jotram jot_benchmarks jot_count_instructions \
  jot_key_cost jot_keystroke_compare jot_key_echo jot_conversion_ranking mkjisyo jot_dictionary

results="$build/bench-results"
mkdir -p "$results"
stamp=$(date -u +%Y%m%dT%H%M%SZ)
{
  echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "machine: $(uname -srm), $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "nano: $(nano --version | head -1)"
  echo "vim: $(vim --version | head -1)"
} | tee "$results/$stamp-machine.txt"

if [ "$what" = all ] || [ "$what" = operations ]; then
  echo
  echo "== The editor's operations, timed (Google Benchmark)"
  "$build/bench/jot_benchmarks" --benchmark_min_time=0.5 | tee "$results/$stamp-operations.txt"
fi

if [ "$what" = all ] || [ "$what" = instructions ]; then
  echo
  echo "== The same operations, instructions counted (callgrind)"
  bench/callgrind.sh "$build" | tee "$results/$stamp-instructions.txt"
fi

if [ "$what" = all ] || [ "$what" = compare ]; then
  echo
  echo "== jot, nano and vim side by side"
  cpu=${CPU:-$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | tail -1 | sed 's/.*-//')}
  before=()
  if [ -n "${BEFORE:-}" ]; then before=(--before="$BEFORE"); fi
  taskset -c "$cpu" "$build/bench/jot_keystroke_compare" --jot="$build/jot" "${before[@]}" \
    --nano="$(command -v nano)" --vim="$(command -v vim)" \
    --keys="${KEYS:-2000}" --rounds="${ROUNDS:-3}" --workload="${WORKLOAD:-typing}" \
    | tee "$results/$stamp-compare.txt"
fi

if [ "$what" = all ] || [ "$what" = ranking ]; then
  echo
  echo "== The dictionary's ranking: the manual pages' words converted"
  skk=(/usr/share/skk/SKK-JISYO.M /usr/share/skk/SKK-JISYO.ML /usr/share/skk/SKK-JISYO.L)
  model=$(grep JOT_KKC_MODEL_DIR: "$build/CMakeCache.txt" | cut -d= -f2-)
  bonus=$(grep JOT_DICTIONARY_FIRST_WEIGHT: "$build/CMakeCache.txt" | cut -d= -f2-)
  "$build/tools/mkjisyo/mkjisyo" -o "$build/bench-dic/sources-order" "${skk[@]}" > /dev/null
  "$build/tools/mkjisyo/mkjisyo" -o "$build/bench-dic/model-only" --frequencies "$model" \
    --first-bonus "$bonus" "${skk[@]}" > /dev/null
  for stems in "" --with-stems; do
    "$build/bench/jot_conversion_ranking" $stems --skk "${skk[0]}" --skk "${skk[1]}" \
      --skk "${skk[2]}" "$build/bench-dic/sources-order" "$build/bench-dic/model-only" \
      "$build/data/dic"
  done | tee "$results/$stamp-ranking.txt"
fi
