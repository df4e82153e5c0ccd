#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds jot for the browser into build-web/ and serves the page on
# http://127.0.0.1:${PORT:-8080}/ until interrupted.
#   --build-only   builds, reports the sizes, and stops
# Installs Debian's emscripten when it is missing (apt-get, through sudo when not root). The
# page's font and dictionary are the native build's, made by the same tools in build/ (which is
# set up first when it holds none), or in the native build directory JOT_NATIVE_BUILD names.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
for arg in "$@"; do
  case "$arg" in
    --build-only) build_only=1 ;;
    -h | --help)
      sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "web.sh: unknown argument $arg (try --help)" >&2
      exit 2
      ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
if ! dpkg-query -W -f='${Status}' emscripten 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing emscripten"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends emscripten
fi
# Debian's emscripten runs its JavaScript tools with the node on PATH; a node that is not
# Debian's own does not look in Debian's module directory, where their acorn is.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

native="${JOT_NATIVE_BUILD:-build}"
data="$native/data"
if [ ! -f "$native/build.ninja" ] && [ "$native" = build ]; then
  scripts/setup.sh -DJOT_BUILD_TESTS=OFF
else
  cmake --build "$native" --target jot_fonts jot_dictionary jot_unicode_table
fi

# The web build's configuration checks that the native build made every data file.
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  "-DJOT_WEB_DATA_DIR=$(cd "$data" && pwd)" \
  "-DJOT_NATIVE_GENERATED_DIR=$(cd "$native/generated" && pwd)" > build-web.configure.log 2>&1 ||
  { cat build-web.configure.log >&2; exit 1; }
rm -f build-web.configure.log
cmake --build build-web
site=build-web/site

# What a server that compresses sends: each file gzip -9'd.
echo "The page in $site, as sent compressed (gzip -9):"
total=0
for f in index.html jot_page.js jot_page.css jot.js jot.wasm jot.data; do
  size=$(gzip -9 -c "$site/$f" | wc -c)
  total=$((total + size))
  printf '  %-12s %9d bytes (%d uncompressed)\n' "$f" "$size" "$(wc -c < "$site/$f")"
done
printf '  %-12s %9d bytes\n' total "$total"

[ "$build_only" = 1 ] && exit 0

port="${PORT:-8080}"
echo "Serving jot on http://127.0.0.1:$port/ (Ctrl+C stops)"
if command -v python3 > /dev/null; then
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
# Without python3: a plain static server in node, which emscripten brought along.
exec node scripts/serve.js "$port" "$site"
