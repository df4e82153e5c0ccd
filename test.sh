#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up as run.sh does (packages, build with warnings as errors) and runs the whole test suite,
# the Debian package's tests among it (ctest label package: the .deb, lintian, and its install in
# a debootstrap root, cached in build/package_root_cache after the first run);
# then the suite built with clang, and clang-tidy over the tree (scripts/clang.sh, into
# build-clang/); then the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh, into build-asan/), and every fuzz target for a bounded time over its
# seed corpus (scripts/fuzz.sh, into build-fuzz/).
#   JOT_CLANG=0           leaves the clang build and clang-tidy out
#   JOT_SANITIZE=0        leaves the sanitizer build out
#   JOT_FUZZ_SECONDS=n    seconds per fuzz target (default 60); 0 leaves the fuzzers out
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh -DJOT_WERROR=ON -DJOT_BUILD_TESTS=ON -DJOT_PACKAGE_TESTS=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"
if [ "${JOT_CLANG:-1}" != 0 ]; then
  scripts/clang.sh
fi
if [ "${JOT_SANITIZE:-1}" != 0 ]; then
  scripts/sanitize.sh
fi
if [ "${JOT_FUZZ_SECONDS:-60}" != 0 ]; then
  scripts/fuzz.sh "${JOT_FUZZ_SECONDS:-60}"
fi
