#!/usr/bin/env bash
# Sets up as run.sh does (packages, build with warnings as errors) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh -DJOT_WERROR=ON -DJOT_BUILD_TESTS=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"
