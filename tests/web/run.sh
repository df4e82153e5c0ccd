#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser test as ctest runs it: builds the page (scripts/web.sh --build-only, into
# build-web/), installs the test's npm packages (npm ci, into the build tree) and runs
# page_test.mjs in Debian's chromium.
#   run.sh SOURCE_DIR NATIVE_BUILD_DIR WORK_DIR
# Exits 77 (a skip, with the reason on the first line) when chromium, emscripten, node or the npm
# packages are not to be had here; scripts/packages.txt brings chromium and emscripten.
set -euo pipefail
source_dir=$1 native_build=$2 work_dir=$3

skip() {
  echo "SKIPPED: $*"
  exit 77
}

chromium="${JOT_CHROMIUM:-}"
if [ -z "$chromium" ]; then
  chromium=$(command -v chromium || command -v chromium-browser || true)
fi
[ -n "$chromium" ] && [ -x "$chromium" ] ||
  skip "no chromium (install Debian's chromium, or set JOT_CHROMIUM to one)"
command -v emcc > /dev/null || skip "no emscripten (install Debian's emscripten)"
command -v node > /dev/null && command -v npm > /dev/null || skip "no node and npm"

JOT_NATIVE_BUILD="$native_build" "$source_dir/scripts/web.sh" --build-only

mkdir -p "$work_dir"
cp "$source_dir/tests/web/package.json" "$source_dir/tests/web/package-lock.json" \
  "$source_dir/tests/web/page_test.mjs" "$work_dir/"
cd "$work_dir"
if ! npm ci --no-audit --no-fund --loglevel=error > npm.log 2>&1; then
  cat npm.log
  skip "npm ci could not install puppeteer-core from the npm registry"
fi

JOT_CHROMIUM="$chromium" JOT_NATIVE="$native_build/jot" JOT_DATA="$native_build/data" \
  JOT_SITE="$source_dir/build-web/site" \
  JOT_SAMPLE="$source_dir/build-web/src/frontend/web/SAMPLE.TXT" \
  node page_test.mjs
