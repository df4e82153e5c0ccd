#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, jot_VERSION_ARCH.deb (cpack's DEB generator, dist/package.cmake),
# and checks it with lintian, which must find no error.
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]
# BUILD_DIR is the build tree packaged (default build-package/, configured here where it is not
# yet as a release build for /usr without the tests, with dpkg-buildflags' flags; the package's files go under /usr whatever
# the tree's prefix, which is only where jot looks for its data when it cannot see where it
# runs from); OUT_DIR (default BUILD_DIR/package) receives the package. The last line printed is the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
out=${2:-$build/package}

for tool in cpack dpkg-shlibdeps lintian; do
  command -v "$tool" > /dev/null ||
    { echo "package.sh: $tool is missing (scripts/packages.txt: apt-get install cmake dpkg-dev lintian)" >&2; exit 1; }
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  # Debian's compiler and linker flags, all its hardening included, as a package build has them.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DJOT_BUILD_TESTS=OFF
fi
cmake --build "$build"

# The changelog's newest entry is the version packaged.
version=$(sed -n 's/^project(jot VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
changelog_version=$(sed -n '1s/^jot (\([^)]*\)).*/\1/p' dist/changelog)
if [ "$version" != "$changelog_version" ]; then
  echo "package.sh: dist/changelog's newest entry is $changelog_version, the project is $version:" \
    "add an entry for $version" >&2
  exit 1
fi

rm -rf "$out" && mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" ||
  { cat "$out/cpack.log" >&2; exit 1; }
deb=$(ls "$out"/jot_"$version"_*.deb)

# lintian warns of running as root (CI is root); its findings go to standard output.
lintian --fail-on error --display-info "$deb" 2> >(grep -v 'root privileges' >&2) ||
  { echo "package.sh: lintian finds errors in $deb" >&2; exit 1; }
echo "$deb"
