#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and its whole suite a second time with clang into build-clang/, with the
# gcc build's warnings as errors, and runs the suite there; then clang-tidy, with the checks of
# .clang-tidy, over every file of that build's compile commands, any finding an error. clang,
# clang-tidy and clang-format are all of version 14 (scripts/packages.txt).
#   JOT_CLANG_TESTS=0  builds and runs clang-tidy only
#   JOT_TIDY_JOBS=n    clang-tidy processes at once (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-clang
# Optimised a little and without debug information: that compiles the tree in less time than
# either -O0 or the gcc build's -O2 -g, and the suite runs nearly as fast as at -O2.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DJOT_WERROR=ON -DJOT_BUILD_TESTS=ON > /dev/null
cmake --build "$build"

if [ "${JOT_CLANG_TESTS:-1}" != 0 ]; then
  # Left out: the browser's page, which emscripten builds the same whichever compiler built this.
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -E '^web_page$'
fi

# Every file the build compiles, the build's own generated ones excepted; and the findings in the
# headers of every folder of the tree that holds one.
tree="$PWD"
header_dirs=$(find . -path './build*' -prune -o -name '*.hpp' -print | cut -d/ -f2 | sort -u |
  paste -sd '|')
log="$build/clang-tidy.log"
status=0
run-clang-tidy-14 -p "$build" -j "${JOT_TIDY_JOBS:-$(nproc)}" -quiet \
  -header-filter="^$tree/($header_dirs)/" "^$tree/(?!build)" > "$log" 2>&1 || status=$?
if [ $status != 0 ]; then
  # Each finding once (one in a header comes from every file that includes it), without the
  # colours run-clang-tidy asks for; the code each points at is in the log.
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error): ' | sort -u
  echo "clang-tidy found the above; its whole output is in $log"
fi
exit $status
