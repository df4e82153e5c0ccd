#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed tree: `cmake --install` into a prefix of the test's own, then what a system
# looks for there: the programs under names of their own, the data, the manual page (found by
# man through PATH, as for any prefix), the bash completion, the desktop entry and the icons;
# and an installed jot that finds its data beside itself, wherever the tree is moved.
#   installed_tree_test.sh BUILD_DIR WORK_DIR
# Exits 77 (a skip, with the reason) without man or desktop-file-validate; scripts/packages.txt
# brings man-db and desktop-file-utils.
set -euo pipefail
build=$1 work=$2

skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v man > /dev/null || skip "no man (install Debian's man-db)"
command -v desktop-file-validate > /dev/null ||
  skip "no desktop-file-validate (install Debian's desktop-file-utils)"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log" ||
  { cat "$work/install.log"; exit 1; }

for file in bin/jot bin/jotram bin/jot-mkfont bin/jot-mkjisyo \
  share/jot/font/font.14 share/jot/font/rom8x8.fnt share/jot/dic/jisyo.idx share/jot/dic/jisyo.dic \
  share/man/man1/jot.1 share/man/man1/jotram.1 share/man/man1/jot-mkfont.1 \
  share/man/man1/jot-mkjisyo.1 \
  share/bash-completion/completions/jot share/bash-completion/completions/jotram \
  share/applications/jot.desktop share/icons/hicolor/scalable/apps/jot.svg \
  share/metainfo/jot.metainfo.xml share/doc/jot/copyright; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
for clashing in bin/mkfont bin/mkjisyo; do
  [ ! -e "$prefix/$clashing" ] || fail "$clashing is installed under a name other packages use"
done

# The copyright file names the licence of each data file installed.
for file in dic/jisyo.dic font/font.14 font/rom8x8.fnt; do
  grep -q "^Files: .*usr/share/jot/$file" "$prefix/share/doc/jot/copyright" ||
    fail "the copyright file does not cover share/jot/$file"
done

# The programs, run from the prefix.
[ "$("$prefix/bin/jot" --version)" = "$("$build/jot" --version)" ] || fail "installed jot --version"
[ "$("$prefix/bin/jotram" --version)" = "$("$build/jotram" --version)" ] ||
  fail "installed jotram --version"
for tool in jot-mkfont jot-mkjisyo; do
  "$prefix/bin/$tool" --help | head -n 1 | grep -qi "^usage: $tool " ||
    fail "$tool --help does not name itself"
done

# The data beside the program: drive C: of a first run is filled from it.
home=$work/home
mkdir -p "$home"
env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/jot" --frontend=headless --keys= \
  > "$work/first_run.out" 2>&1 || fail "the first run from the prefix: $(cat "$work/first_run.out")"
for file in font/font.14 dic/jisyo.idx dic/jisyo.dic; do
  cmp -s "$prefix/share/jot/$file" "$home/.local/share/jot/c/$file" ||
    fail "drive C: has no copy of the installed $file"
done
# A moved tree uses its own data, not the build's: without its index, it says so.
moved=$work/moved
mv "$prefix" "$moved"
rm "$moved/share/jot/dic/jisyo.idx"
status=0
env -u XDG_DATA_HOME HOME="$work/other_home" "$moved/bin/jot" --frontend=headless --keys= \
  > "$work/moved_run.out" 2>&1 || status=$?
grep -q "$moved/share/jot/dic/jisyo.idx" "$work/moved_run.out" && [ "$status" -ne 0 ] ||
  fail "the moved tree's jot did not look for its data beside itself: $(cat "$work/moved_run.out")"
mv "$moved" "$prefix"

# man finds the page through PATH, as it finds the page of any program in a prefix.
for page in jot jotram; do
  found=$(env -u MANPATH PATH="$prefix/bin:$PATH" man -w "$page" 2>&1) || true
  [[ $found == "$prefix/share/man/man1/"* ]] || fail "man -w $page gives '$found'"
done
warnings=$(env -u MANPATH PATH="$prefix/bin:$PATH" MANWIDTH=80 man --warnings jotram 2>&1 > "$work/page.txt") ||
  fail "man jotram failed"
[ -z "$warnings" ] || fail "man jotram warns: $warnings"
grep -q "jot, jotram" "$work/page.txt" || fail "man jotram does not show jot's page"
# The data tools' pages are their --help.
for tool in jot-mkfont jot-mkjisyo; do
  warnings=$(env -u MANPATH PATH="$prefix/bin:$PATH" MANWIDTH=80 man --warnings "$tool" 2>&1 > "$work/$tool.txt") ||
    fail "man $tool failed"
  [ -z "$warnings" ] || fail "man $tool warns: $warnings"
  first_option=$("$prefix/bin/$tool" --help | grep -o -m 1 -- '--[a-z0-9]*' | head -n 1)
  grep -q "^NAME" "$work/$tool.txt" && grep -q -- "$first_option" "$work/$tool.txt" ||
    fail "man $tool does not show its --help"
done

# The completion, loaded as bash-completion loads it: the file of the command's name.
for command in jot jotram; do
  completions=$(PATH="$prefix/bin:$PATH" bash -c '
    source "$1"
    COMP_WORDS=("$2" --pal) COMP_CWORD=1
    _jot "$2"
    echo "${COMPREPLY[*]}"' - "$prefix/share/bash-completion/completions/$command" "$command")
  [ "$completions" = "--palette=" ] || fail "$command --pal<TAB> completes to '$completions'"
done

# The desktop entry, valid, starting the window with the file, with an icon of its name.
desktop=$prefix/share/applications/jot.desktop
desktop-file-validate "$desktop" > "$work/validate.out" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/validate.out")"
grep -qx "Exec=jot --frontend=sdl %f" "$desktop" || fail "the desktop entry's Exec"
grep -qx "Icon=jot" "$desktop" || fail "the desktop entry's Icon"
# Each rendering is a PNG of its directory's size: the signature, then IHDR's width and height.
for size in 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/jot.png
  if [ ! -f "$png" ]; then
    fail "no ${size}x${size} icon"
    continue
  fi
  [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$png is no PNG"
  width=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed tree: every file in place, and the programs run from it"
