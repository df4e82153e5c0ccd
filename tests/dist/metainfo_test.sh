#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream metadata: valid for appstreamcli (offline; the one tag let through is the id
# that is not reverse-DNS, as it is the desktop entry's installed name), its newest release the
# version jot gives, its launchable the desktop entry, and its screenshot the window's picture
# in docs/images at that picture's size.
#   metainfo_test.sh SOURCE_DIR JOT
# Exits 77 (a skip, with the reason) without appstreamcli; scripts/packages.txt brings appstream.
set -euo pipefail
source_dir=$1 jot=$2
metainfo=$source_dir/dist/jot.metainfo.xml

command -v appstreamcli > /dev/null ||
  { echo "SKIPPED: no appstreamcli (install Debian's appstream)"; exit 77; }

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

appstreamcli validate --no-net --explain --override=cid-desktopapp-is-not-rdns=info \
  "$metainfo" || fail "appstreamcli validate (above)"

version=$("$jot" --version | head -n 1)
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "jot $release" = "$version" ] || fail "the newest release is $release, jot is $version"

desktop=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$source_dir/dist/$desktop" ] || fail "the launchable $desktop is not in dist/"

image=$(grep -o '<image [^>]*>[^<]*</image>' "$metainfo")
picture=$source_dir/docs/images/$(basename "$(sed 's|.*>\(.*\)</image>|\1|' <<< "$image")")
if [ -f "$picture" ]; then
  width=$((16#$(od -An -tx1 -j16 -N4 "$picture" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$picture" | tr -d ' \n')))
  grep -q "width=\"$width\" height=\"$height\"" <<< "$image" ||
    fail "the screenshot's size is not that of $picture (${width}x$height): $image"
else
  fail "the screenshot $image is no picture of docs/images"
fi

[ "$failures" -eq 0 ] || exit 1
echo "metainfo: valid, release $release, screenshot ${width}x$height"
