#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole suite a second time with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs it. Every report fails: the sanitizers end the process on the first one
# (the build does not let them recover), and their reports are also written to
# build-asan/sanitizer-reports/, which must stay empty, so that a report from a program an
# end-to-end test runs counts even where the test does not look at its exit status.
#   JOT_SOAK_KEYS  keys of the soak test here (default 100000: the checked build is slower)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
# Without optimisation: the sanitizer build compiles three times faster and still runs the
# suite in reasonable time.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJOT_WERROR=ON -DJOT_SANITIZE=ON \
  -DJOT_BUILD_TESTS=ON > /dev/null
cmake --build "$build"

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
export JOT_SOAK_KEYS="${JOT_SOAK_KEYS:-100000}"

# Left out here, and run by the normal build only: the SDL window tests. SDL and the libraries
# under it (D-Bus, the X client libraries) leak at exit, and in this build the window does not
# show the typed keys within the tests' limits.
# And the run out of file descriptors: the sanitizers' runtime opens files of its own (the
# reports' logs), and a limit that leaves the editor none leaves the runtime none either.
excluded='^((Shards/)?SdlWindow(Test|OnASmallScreen|UnderAWindowManager|KeysTest|KeyCases)\.|HostLimits\.OutOfDescriptors)'

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -E "$excluded" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "=== $report"
    cat "$report"
  done
  echo "sanitizer reports above"
  status=1
fi
exit $status
