#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX line at the top of every source file the project owns, as a comment in
# the file's own syntax (after a #! line, an XML declaration or an HTML doctype, which must come
# first). Files that have it are left as they are, so the script can be run again at any time.
#   scripts/spdx.sh [--check] [ROOT]
# --check writes nothing: it lists the source files without the line and fails if there is one.
# ROOT (the checkout by default) is read through git where it is the top of a work tree, so that
# only the project's own files count (not build trees, node_modules or other ignored files).
set -euo pipefail

readonly identifier="SPDX-License-Identifier: GPL-3.0-or-later"

# What a source file is, and its comment: the one list the script and its ctest go by. Anything
# else is no source file: documentation (*.md), the licence and copyright texts, images, data and
# test inputs whose bytes matter (fuzz/corpus, samples/), lists (scripts/packages.txt, *.json,
# package-lock.json), and the Debian changelog, whose format has no comments.
comment_line() {
  case $1 in
    *.cpp | *.hpp | *.hpp.in | *.js | *.mjs) echo "// $identifier" ;;
    *.css) echo "/* $identifier */" ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt | .ci/run | *.bash-completion | \
      *.desktop | .clang-format | .clang-tidy | .gitignore | */.gitignore)
      echo "# $identifier" ;;
    *.html | *.xml | *.svg) echo "<!-- $identifier -->" ;;
    *.1.in) echo ".\\\" $identifier" ;;
    *) return 1 ;;
  esac
}

# The line the comment belongs on: the second where the first must stay first.
comment_line_number() {
  local first
  IFS= read -r first < "$1" || true
  case $first in
    '#!'* | '<?xml'* | '<!DOCTYPE'* | '<!doctype'*) echo 2 ;;
    *) echo 1 ;;
  esac
}

has_line() {
  [ "$(sed -n "$(comment_line_number "$1")p" "$1")" = "$2" ]
}

add_line() {
  local file=$1 line=$2 number
  number=$(comment_line_number "$file")
  if [ "$number" = 1 ]; then
    { printf '%s\n' "$line"; cat "$file"; } > "$file.spdx"
  else
    { head -n 1 "$file"; printf '%s\n' "$line"; tail -n +2 "$file"; } > "$file.spdx"
  fi
  chmod --reference="$file" "$file.spdx"
  mv "$file.spdx" "$file"
}

project_files() {
  local top
  top=$(git -C "$root" rev-parse --show-toplevel 2> /dev/null) || top=
  if [ -n "$top" ] && [ "$(realpath "$top")" = "$(realpath "$root")" ]; then
    git -C "$root" ls-files --cached --others --exclude-standard
  else
    (cd "$root" && find . \( -name 'build*' -o -name node_modules -o -name .git \) -prune -o \
      -type f -print | sed 's|^\./||')
  fi
}

check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
root=${1:-$(dirname "$0")/..}

missing=0
while IFS= read -r path; do
  file=$root/$path
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  line=$(comment_line "$path") || continue
  has_line "$file" "$line" && continue
  if [ "$check" = 1 ]; then
    echo "no SPDX line: $path"
    missing=$((missing + 1))
  else
    add_line "$file" "$line"
    echo "added: $path"
  fi
done < <(project_files | sort)

if [ "$missing" -gt 0 ]; then
  echo "$missing source files lack '$identifier' at the top: run scripts/spdx.sh"
  exit 1
fi
