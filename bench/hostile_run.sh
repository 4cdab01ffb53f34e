#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every file of a folder through each torvane-cli command and reports the peak memory,
# the time, the exit status and the bytes written, one line per file and command.
#
#   bash bench/hostile_run.sh CLI FOLDER [TIMEOUT_SECONDS]
#
# A command that passes the timeout is killed and reported as "timeout".
set -u
cli=${1:?usage: hostile_run.sh CLI FOLDER [TIMEOUT_SECONDS]}
folder=${2:?usage: hostile_run.sh CLI FOLDER [TIMEOUT_SECONDS]}
limit=${3:-60}
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (package time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-48s %-8s %9s %8s %6s %12s\n' file command peak_MiB seconds status written
for input in "$folder"/*.gif "$folder"/*.bmp; do
  [ -f "$input" ] || continue
  name=$(basename "$input")
  for cmd in info to8bit regif render convert; do
    case "$name:$cmd" in
      *.gif:to8bit | *.bmp:regif | *.bmp:render) continue ;;
    esac
    out="$work/out"
    rm -rf "$out"
    mkdir -p "$out"
    case $cmd in
      info) args=(info "$input") ;;
      to8bit) args=(to8bit "$input" "$out/o.bmp") ;;
      regif) args=(regif "$input" "$out/o.gif") ;;
      render) args=(render "$input" "$out") ;;
      convert) args=(convert -o "$out/o.gif" "$input") ;;
    esac
    timeout -s KILL "$limit" /usr/bin/time -f '%M %e' -o "$work/time" \
      "$cli" "${args[@]}" >/dev/null 2>"$work/err"
    status=$?
    if [ "$status" = 137 ]; then
      peak=- seconds=">$limit" status=timeout
    else
      read -r kib seconds < <(tail -n 1 "$work/time")
      peak=$((kib / 1024))
    fi
    written=$(du -sb "$out" | cut -f1)
    printf '%-48s %-8s %9s %8s %6s %12s\n' "$name" "$cmd" "$peak" "$seconds" "$status" "$written"
  done
done
