#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages render with groff without a single warning, and the bash completion offers
# the commands, the options, their listed values and files by extension.
#   docs_test.sh TORVANE_CLI_1 LUDRA_TORVANE_1 COMPLETION
set -uo pipefail
fail=0
for page in "$1" "$2"; do
  command -v groff >/dev/null || { echo "skipped: groff not installed"; exit 77; }
  warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    fail=1
  fi
  # mandoc, where present, is stricter about the macros still.
  if command -v mandoc >/dev/null; then
    mandoc -T lint -W warning "$page" || fail=1
  fi
done

completion=/usr/share/bash-completion/bash_completion
[ -f "$completion" ] || { echo "skipped: bash-completion not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.gif" "$work/b.BMP" "$work/c.txt"
cd "$work" || exit 1
result=$(bash -c '
  source "$1"; source "$2"
  try() {
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _torvane_cli
    printf "%s => %s\n" "$*" "$(printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " ")"
  }
  try torvane-cli ""
  try torvane-cli --max-memory 1G re
  try torvane-cli render --format ""
  try torvane-cli render --ov
  try torvane-cli info ""
  try torvane-cli regif ""
  try torvane-cli convert --loop ""
' _ "$completion" "$3")
expect() {
  grep -qxF -- "$1" <<<"$result" || { echo "completion: expected '$1'"; fail=1; }
}
# Every command the manual describes is offered, and nothing else.
offered=$(grep '^torvane-cli  => ' <<<"$result" | sed 's/^torvane-cli  => //')
described=$(sed -n 's/^\.SS \(.*\)$/\1/p' "$1" | sed 's/\\-/-/g' | sort | tr '\n' ' ')
[ "$offered" = "$described""help " ] || [ "$offered" = "$(echo $described help | tr ' ' '\n' | sort | tr '\n' ' ')" ] ||
  { echo "completion offers '$offered', the manual describes '$described'"; fail=1; }
expect "torvane-cli --max-memory 1G re => record regif render "
expect "torvane-cli render --format  => bmp png raw "
expect "torvane-cli render --ov => --overwrite "
expect "torvane-cli info  => a.gif b.BMP sub "
expect "torvane-cli regif  => a.gif sub "
expect "torvane-cli convert --loop  => forever none "
[ $fail = 0 ] || { echo "$result"; exit 1; }
echo "manual pages and completion checked"
