#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The SPDX lines of scripts/spdx.sh: every source file of the tree has its line, and in a
# planted tree of each kind of file the check lists the files without it, the script writes each
# in the file's comment syntax (after a first line that must stay first), and a second run
# changes nothing.
#   spdx_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
spdx=$source_dir/scripts/spdx.sh

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The project's own files: the check prints the offending ones.
"$spdx" --check "$source_dir" || fail "source files without the SPDX line (above)"

rm -rf "$work" && mkdir -p "$work/tree/sub"
tree=$work/tree
id="SPDX-License-Identifier: GPL-3.0-or-later"
# file, its content (printf format), the lines it must begin with once written
cases=(
  "sub/a.cpp|int a;\n|// $id|int a;"
  "b.hpp|#pragma once\n|// $id|#pragma once"
  "empty.hpp||// $id"
  "c.sh|#!/bin/sh\necho c\n|#!/bin/sh|# $id|echo c"
  "sub/CMakeLists.txt|project(x)\n|# $id|project(x)"
  "d.py|#!/usr/bin/env python3\n\"\"\"d\"\"\"\n|#!/usr/bin/env python3|# $id|\"\"\"d\"\"\""
  "e.js|let e;\n|// $id|let e;"
  "f.css|p {}\n|/* $id */|p {}"
  "g.html|<!DOCTYPE html>\n<html>\n|<!DOCTYPE html>|<!-- $id -->|<html>"
  "h.xml|<?xml version=\"1.0\"?>\n<h/>\n|<?xml version=\"1.0\"?>|<!-- $id -->|<h/>"
  "i.1.in|.TH I 1\n|.\\\" $id|.TH I 1"
)
# Files that are no source files, which must stay as they are.
untouched=("notes.md|# notes\n" "package-lock.json|{}\n" "sample.txt|text\n")
for entry in "${cases[@]}" "${untouched[@]}"; do
  IFS='|' read -r file content _ <<< "$entry"
  # shellcheck disable=SC2059
  printf "$content" > "$tree/$file"
done
chmod +x "$tree/c.sh"

listed=$("$spdx" --check "$tree") && fail "the check passed a tree without SPDX lines"
for entry in "${cases[@]}"; do
  file=${entry%%|*}
  grep -qx "no SPDX line: $file" <<< "$listed" || fail "the check did not list $file: $listed"
done
for entry in "${untouched[@]}"; do
  file=${entry%%|*}
  ! grep -q "$file" <<< "$listed" || fail "the check counts $file as a source file"
done

"$spdx" "$tree" > /dev/null
"$spdx" --check "$tree" > "$work/check.out" || fail "the check after the script: $(cat "$work/check.out")"
for entry in "${cases[@]}"; do
  IFS='|' read -r -a fields <<< "$entry"
  file=${fields[0]}
  expected=$(printf '%s\n' "${fields[@]:2}")
  actual=$(head -n $((${#fields[@]} - 2)) "$tree/$file")
  [ "$actual" = "$expected" ] || fail "$file begins with '$actual', not '$expected'"
done
[ -x "$tree/c.sh" ] || fail "the script lost c.sh's execute permission"
for entry in "${untouched[@]}"; do
  IFS='|' read -r file content _ <<< "$entry"
  # shellcheck disable=SC2059
  [ "$(cat "$tree/$file")" = "$(printf "$content")" ] || fail "the script changed $file"
done

# A second run finds nothing to do and changes no byte.
sums=$(cd "$tree" && find . -type f -exec md5sum {} + | sort)
again=$("$spdx" "$tree")
[ -z "$again" ] || fail "a second run wrote again: $again"
[ "$(cd "$tree" && find . -type f -exec md5sum {} + | sort)" = "$sums" ] ||
  fail "a second run changed files"

[ "$failures" -eq 0 ] || exit 1
echo "spdx: every source file has its SPDX line; the script writes each syntax once"
