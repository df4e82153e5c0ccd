#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, builds jot and opens it on a sample file. Without a display or
# a terminal (a script, CI) it runs a short demonstration through the headless front end instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh -DJOT_BUILD_TESTS=OFF

work=build/sample
mkdir -p "$work"
# The sample is UTF-8 with LF line ends, which jot opens and saves as they are.
[ -f "$work/sample.txt" ] || cp samples/sample.txt "$work/sample.txt"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || { [ -t 0 ] && [ -t 1 ]; }; then
  exec build/jot "$work/sample.txt"
fi

# The demonstration: go to the end of the text, type "nihongo no bunshou wo henshuu suru" in
# romaji, convert it to kanji, save, and keep a picture of the screen.
demo=build/demo
rm -rf "$demo" && mkdir -p "$demo/c"
cp "$work/sample.txt" "$demo/DEMO.TXT"
# A drive C: of its own, so that what the demonstration learns stays out of yours.
cp -r build/data/font build/data/dic "$demo/c/"
build/jot --frontend=headless --data="$demo/c" \
  --keys='{C-e}nihongo{Space}{Enter}no{Enter}bunshou{Space}{Enter}wo{Enter}henshuu{Space}{Enter}suru.{Enter}{F2}y' \
  --screen="$demo/screen.png" --screen-text="$demo/screen.txt" "$demo/DEMO.TXT" || status=$?
if [ "${status:-0}" -ne 3 ]; then echo "demonstration failed (exit status ${status:-0})"; exit 1; fi
echo "No display or terminal here, so jot ran a demonstration through its headless front end."
echo "  saved text:  $demo/DEMO.TXT (UTF-8, as the sample)"
echo "  screen:      $demo/screen.png"
[ -f "$demo/screen.txt" ] && cat "$demo/screen.txt"
exit 0
