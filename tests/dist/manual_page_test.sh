#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page as man renders it: no warnings from groff, in a UTF-8 locale and in the C
# locale (where the kana give way to their names), every option of the editor's --help, the
# sections a reader looks for, and the version of the program that the page was built with.
#   manual_page_test.sh PAGE JOT
# Exits 77 (a skip, with the reason) without man; scripts/packages.txt brings man-db.
set -euo pipefail
page=$1 jot=$2

command -v man > /dev/null || { echo "SKIPPED: no man (install Debian's man-db)"; exit 77; }

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

for locale in C.UTF-8 C; do
  warnings=$(LC_ALL=$locale MANWIDTH=80 man -l --warnings "$page" 2>&1 > /dev/null) ||
    fail "man -l $page failed in $locale"
  [ -z "$warnings" ] || fail "groff warns in $locale: $warnings"
done

text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2> /dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" COPYRIGHT; do
  grep -q "^$section\$" <<< "$text" || fail "no $section section"
done
for option in $("$jot" --help | sed -n -E 's/^ +(-h, )?(--[a-z0-9-]+).*/\2/p'); do
  # Described where a paragraph starts with it, alone or after its short form.
  grep -qE -- "^ +(-[a-z], )?$option([={[ ]|\$)" <<< "$text" ||
    fail "$option of jot --help is not described"
done
for variable in XDG_DATA_HOME HOME DISPLAY WAYLAND_DISPLAY TERM LANG; do
  grep -q "\b$variable\b" <<< "$text" || fail "the environment variable $variable is not described"
done
# The footer carries the version, as the first line of --version gives it.
version=$("$jot" --version | head -n 1)
tail -n 1 <<< "$text" | grep -q "^$version " || fail "the footer is not for $version"
# The licence --version names is the one the page names.
licence=$("$jot" --version | sed -n 's/^License \([^:]*\):.*/\1/p')
[ -n "$licence" ] || fail "jot --version names no licence"
grep -qF "($licence)" <<< "$text" || fail "the page does not name the licence $licence"

[ "$failures" -eq 0 ] || exit 1
echo "manual page: rendered without warnings, every option described"
