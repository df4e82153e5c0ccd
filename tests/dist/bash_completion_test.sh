#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion as bash calls it: COMP_WORDS and COMP_CWORD set for a command line, the
# completion function run, its COMPREPLY compared with what the line should offer.
#   bash_completion_test.sh COMPLETION_FILE JOT WORK_DIR
set -euo pipefail
completion=$1 jot=$2 work=$3

rm -rf "$work" && mkdir -p "$work/notes" && cd "$work"
touch MEMO.TXT MEMO.BAK -- --plan.txt
# shellcheck source=/dev/null
source "$completion"

failures=0
# expect "WORDS..." "REPLIES": the line's words as bash splits them (with "=" a word of its
# own, as bash's default word breaks make it), the last being the word completed.
expect() {
  local words=$1 want=$2 got
  read -r -a COMP_WORDS <<< "$words"
  # A line that ends in a break completes an empty word.
  [[ $words == *" " ]] && COMP_WORDS+=("")
  COMP_WORDS=("$jot" "${COMP_WORDS[@]}")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _jot "$jot" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  want=$(printf '%s\n' $want | sort | tr '\n' ' ' | sed 's/ $//')
  if [[ $got != "$want" ]]; then
    echo "FAILED: jot $words<TAB> offers '$got', not '$want'"
    failures=$((failures + 1))
  fi
}

expect "--pal" "--palette="
expect "--palette =" "lcd cga"
expect "--palette = l" "lcd"
expect "--palette=" "--palette=lcd --palette=cga"  # "=" not among the word breaks
expect "--frontend =" "sdl terminal headless"
expect "--frontend = t" "terminal"
expect "--encoding =" "auto utf-8 sjis"
expect "--cga-query =" "0 1"
expect "--fail-dos = c" "create commit close"
expect "--he" "--help"
expect "--ver" "--version"
expect "--ta" "--tall"
expect "--scale = 3 --keys-f" "--keys-file="
expect "ME" "MEMO.TXT MEMO.BAK"
expect "--data = no" "notes"
expect "--screen = MEMO.T" "MEMO.TXT"
expect "--palette = cga ME" "MEMO.TXT MEMO.BAK"
expect "-- --p" "--plan.txt"
expect "MEMO.TXT --p" "--plan.txt"
expect "--unknown-option =" ""

# Every option the editor lists completes from its first letters, to the options it lists.
names=$("$jot" --help | sed -n -E 's/^ +(-h, )?(--[a-z0-9-]+)(=?).*/\2\3/p')
[ "$(wc -w <<< "$names")" -gt 1 ] || { echo "FAILED: jot --help lists no options"; exit 1; }
for option in $names; do
  expect "${option:0:5}" "$(compgen -W "$names" -- "${option:0:5}")"
done

# Both editions are completed by the one function.
for command in jot jotram; do
  complete -p "$command" | grep -q -- "-F _jot $command\$" ||
    { echo "FAILED: $command is not completed by _jot"; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ] || exit 1
echo "bash completion: all lines offer what they should"
