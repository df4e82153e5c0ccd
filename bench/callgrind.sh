#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Counts the instructions of the benchmark's operations under valgrind's callgrind, which gives
# the same numbers on every run: each operation runs ITERATIONS times, collected only inside the
# measured step. Prints one line per operation, then the ratios the design is judged by; then
# what one key costs the whole editor process (bench/key_cost.cpp: two runs of jot differing
# only in more of the key, headless and through a pseudo-terminal).
#
#   bench/callgrind.sh [BUILD_DIR] [ITERATIONS]      (defaults: build, 200)
#
# Instructions are user-space ones: the kernel's share of a system call (jot's font reads) is
# not counted, only the program's and the C library's side of it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
iterations=${2:-200}
counter="$build/bench/jot_count_instructions"
if [ ! -x "$counter" ]; then
  echo "callgrind.sh: $counter is missing; build the benchmarks first" >&2
  exit 2
fi
command -v valgrind > /dev/null || { echo "callgrind.sh: valgrind is not installed" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/callgrind.out" \
  "$counter" "$iterations" > "$out/counts.txt" 2> "$out/valgrind.log" || {
  cat "$out/valgrind.log" >&2
  exit 1
}

# Each dump names its operation ("desc: Trigger: Client Request: NAME") and gives its total
# instruction count on the "totals:" (or "summary:") line.
declare -A instructions
for dump in "$out"/callgrind.out*; do
  name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
  [ -n "$name" ] || continue
  total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$dump")
  [ -n "$total" ] || total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$dump")
  instructions[$name]=$total
done

printf '%-26s %14s %11s %15s\n' operation instructions font_reads terminal_bytes
printf '%-26s %14s %11s %15s\n' '' 'per run' 'per run' 'per run'
while read -r _ name runs reads bytes; do
  runs=${runs#runs=}
  reads=${reads#font_reads=}
  bytes=${bytes#terminal_bytes=}
  total=${instructions[$name]:-0}
  per_run=$((total / runs))
  instructions[$name]=$per_run
  printf '%-26s %14d %11s %15s\n' "$name" "$per_run" \
    "$(awk -v r="$reads" -v n="$runs" 'BEGIN { printf "%.1f", r / n }')" \
    "$(awk -v b="$bytes" -v n="$runs" 'BEGIN { printf "%.1f", b / n }')"
  eval "reads_$name=$reads bytes_$name=$bytes runs_$name=$runs"
done < <(grep '^counts ' "$out/counts.txt")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.1f", a / b }'; }

echo
echo "full view redraw (jot) / typed letter:           $(ratio "${instructions[full_redraw_jot]}" "${instructions[type_letter]}") x fewer instructions to type"
echo "whole layout + full redraw / typed letter:        $(ratio "${instructions[type_letter_full_redraw]}" "${instructions[type_letter]}") x fewer instructions to type"
echo "font file reads per full redraw, jot / jotram:    $(ratio "$reads_full_redraw_jot" "$reads_full_redraw_jotram") x ($(ratio "$reads_full_redraw_jot" "$runs_full_redraw_jot") / $(ratio "$reads_full_redraw_jotram" "$runs_full_redraw_jotram") reads)"
echo "terminal bytes, full repaint / typed letter:      $(ratio "$bytes_terminal_repaint" "$bytes_terminal_typed") x ($(ratio "$bytes_terminal_repaint" "$runs_terminal_repaint") / $(ratio "$bytes_terminal_typed" "$runs_terminal_typed") bytes)"
goal=$(awk -v a="${instructions[full_redraw_jot]}" -v b="${instructions[type_letter]}" \
  'BEGIN { print (a >= 10 * b) ? "met" : "NOT MET" }')
echo "goal: a typed letter costs at least 10 x fewer instructions than a full view redraw: $goal"

echo
echo "== One key, the whole process: the difference of two runs (jot_key_cost)"
key_cost="$build/bench/jot_key_cost"
if [ -x "$key_cost" ] && [ -x "$build/jot" ]; then
  "$key_cost" --jot="$build/jot" --valgrind="$(command -v valgrind)"
else
  echo "callgrind.sh: $key_cost or $build/jot is missing; build them first" >&2
  exit 2
fi
