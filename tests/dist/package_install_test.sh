#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package on a fresh Debian: a throw-away root made by debootstrap (minbase, and
# man-db to read the page), of this machine's release from the mirror apt is configured with.
# There `apt-get install ./jot_*.deb` brings the package and its dependencies; jot --version,
# man jot and a headless run on the sample (romaji converted, saved) work from it; then
# `apt-get remove jot` takes every file of it away.
#   package_install_test.sh DEB SAMPLE CACHE_DIR WORK_DIR
# CACHE_DIR keeps the root as debootstrap made it and the packages apt fetched, so that a
# second run needs neither debootstrap nor the network. Exits 77 (a skip, with the reason)
# when no root can be made here: not root, no debootstrap or chroot, no mirror reachable.
set -euo pipefail
deb=$1 sample=$2 cache=$3 work=$4

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "making a chroot needs root"
command -v debootstrap > /dev/null || skip "no debootstrap (install Debian's debootstrap)"
command -v chroot > /dev/null || skip "no chroot"
. /etc/os-release
[ -n "${VERSION_CODENAME:-}" ] || skip "this is no Debian release with a code name"

# The first Debian mirror apt is configured with (deb822 sources, else sources.list).
mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '/^URIs:/ { print $2; exit }' "$file"
    return
  done
  awk '$1 == "deb" && $2 !~ /^\[/ { print $2; exit } $1 == "deb" { print $3; exit }' \
    /etc/apt/sources.list 2> /dev/null
}

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# The root as debootstrap makes it, with apt's lists, made once into the cache.
base=$cache/$VERSION_CODENAME-$(dpkg --print-architecture)
if [ ! -f "$base/.complete" ]; then
  url=$(mirror)
  [ -n "$url" ] || skip "apt names no Debian mirror"
  rm -rf "$base" && mkdir -p "$cache"
  echo "debootstrap $VERSION_CODENAME from $url into $base (once)"
  debootstrap --variant=minbase --include=man-db "$VERSION_CODENAME" "$base" "$url" \
    > "$cache/debootstrap.log" 2>&1 ||
    { tail -n 5 "$cache/debootstrap.log"; rm -rf "$base"; skip "debootstrap failed (above)"; }
  cp /etc/resolv.conf "$base/etc/resolv.conf"
  root=$base
  in_root apt-get update -qq > "$cache/update.log" 2>&1 ||
    { cat "$cache/update.log"; rm -rf "$base"; skip "apt-get update in the new root failed"; }
  in_root apt-get clean
  touch "$base/.complete"
fi

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

root=$work/root
# A run killed before its end may have left the root's /proc mounted.
if mountpoint -q "$root/proc" 2> /dev/null; then umount "$root/proc"; fi
rm -rf "$work" && mkdir -p "$work"
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$cache/archives"
find "$cache/archives" -name '*.deb' -exec cp {} "$root/var/cache/apt/archives/" \;
cp "$deb" "$root/tmp/"
# /proc, as on any system: jot finds its data beside /proc/self/exe.
mount -t proc proc "$root/proc" || skip "cannot mount /proc in the root"
trap 'umount "$root/proc" 2> /dev/null || true' EXIT
package=/tmp/$(basename "$deb")

# apt-get install, as a user would; lists gone stale since the root was made are fetched again.
install() { in_root apt-get install -y -q "$package" > "$work/install.log" 2>&1; }
if ! install; then
  in_root apt-get update -qq > "$work/update.log" 2>&1 && install ||
    { cat "$work/install.log"; fail "apt-get install $package"; }
fi
# The packages fetched are kept for the next run.
find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' ! -name 'jot_*' \
  -exec cp -n {} "$cache/archives/" \;

if [ "$failures" -eq 0 ]; then
  expected=$(dpkg-deb -f "$deb" Version)
  version=$(in_root jot --version 2>&1 | head -n 1) || true
  [ "$version" = "jot $expected" ] || fail "jot --version in the root gives '$version'"
  in_root env MANWIDTH=80 man jot > "$work/page.txt" 2> "$work/man.err" || fail "man jot: $(cat "$work/man.err")"
  grep -q '^NAME' "$work/page.txt" && grep -q 'jot, jotram' "$work/page.txt" ||
    fail "man jot does not show jot's page"

  # The sample, converted and saved with the installed data, as a first run of a user.
  cp "$sample" "$root/tmp/SAMPLE.TXT"
  status=0
  in_root jot --frontend=headless --keys='{C-e}nihongo{Space}{Enter}{F2}y' \
    --screen-text=/tmp/screen.txt /tmp/SAMPLE.TXT > "$work/run.out" 2>&1 || status=$?
  [ "$status" = 3 ] || fail "the headless run ended with $status: $(cat "$work/run.out")"
  grep -q '日本' "$root/tmp/SAMPLE.TXT" || fail "the saved sample has no 日本"
  grep -q '日本' "$root/tmp/screen.txt" 2> /dev/null || fail "the screen shows no 日本"
  [ -f "$root/root/.local/share/jot/c/dic/jisyo.idx" ] || fail "no drive C: made from the package"

  in_root dpkg-query -L jot > "$work/files.txt"
  in_root apt-get remove -y -q jot > "$work/remove.log" 2>&1 ||
    { cat "$work/remove.log"; fail "apt-get remove jot"; }
  while IFS= read -r file; do
    [ -d "$root$file" ] || [ ! -e "$root$file" ] || fail "$file is left after the removal"
  done < "$work/files.txt"
  [ ! -e "$root/usr/share/jot" ] || fail "/usr/share/jot is left after the removal"
fi

umount "$root/proc"
rm -rf "$root"
[ "$failures" -eq 0 ] || exit 1
echo "package: installed, run and removed in a fresh $PRETTY_NAME"
