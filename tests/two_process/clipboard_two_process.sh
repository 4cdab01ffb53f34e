#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Frames copied in one editor process are pasted in another through a real X clipboard.
# Runs itself under xvfb-run; skips (77) when no virtual X server can be started.
set -u
peer=$1
if [ "${2:-}" != "--inner" ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run not found: skipped"; exit 77; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  xvfb-run -a -s "-screen 0 800x600x24" bash "$0" "$peer" --inner "$work"
  rc=$?
  [ -e "$work/started" ] || { echo "no X server could be started: skipped"; exit 77; }
  exit $rc
fi
work=$3
touch "$work/started"
export QT_QPA_PLATFORM=xcb
"$peer" copy "$work/ref" &
copier=$!
for _ in $(seq 100); do
  [ -e "$work/ref" ] && break
  kill -0 "$copier" 2>/dev/null || break
  sleep 0.1
done
if [ ! -e "$work/ref" ]; then
  echo "the copying process did not copy"
  kill "$copier" 2>/dev/null
  exit 1
fi
"$peer" paste "$work/ref"
rc=$?
kill "$copier" 2>/dev/null
wait "$copier" 2>/dev/null
exit $rc
