#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An editor is killed (-9) after an edit and past the recovery interval; the next editor offers
# the document, 恢复 is taken with Return, Ctrl+S writes it: the file holds the edit.
# Runs itself under xvfb-run with openbox; skips (77) when either is missing.
set -u
editor=$1
cli=$2
if [ "${3:-}" != "--inner" ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run not found: skipped"; exit 77; }
  command -v openbox >/dev/null || { echo "openbox not found: skipped"; exit 77; }
  command -v xdotool >/dev/null || { echo "xdotool not found: skipped"; exit 77; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$editor" "$cli" --inner "$work"
  rc=$?
  [ -e "$work/started" ] || { echo "no X server could be started: skipped"; exit 77; }
  exit $rc
fi
work=$4
touch "$work/started"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Ludra"
printf '[Settings]\nRecoveryInterval=1\n' >"$XDG_CONFIG_HOME/Ludra/Ludra Torvane 2.conf"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
sleep 1

# A 3-frame animation whose rotation by 180 degrees changes every frame.
gif=$work/anim.gif
ffmpeg -loglevel error -f lavfi -i testsrc2=size=48x32:rate=10 -frames:v 3 "$gif" 2>/dev/null ||
  { echo "ffmpeg could not make the test file: skipped"; exit 77; }
before=$("$cli" info --hash "$gif" | grep -o 'pixels [0-9a-f]*' | tr '\n' ' ')

wait_window() {  # name pattern; prints the window id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

"$editor" --open "$gif" &
first=$!
win=$(wait_window "anim.gif") || { echo "the editor did not show the animation"; exit 1; }
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5
xdotool key ctrl+a
sleep 0.2
xdotool key alt+t
sleep 0.3
xdotool key 1
# Past the interval, and the write done.
for _ in $(seq 50); do
  ls "$XDG_STATE_HOME"/ludra-torvane/recovery/*/document-*.json >/dev/null 2>&1 && break
  sleep 0.1
done
ls "$XDG_STATE_HOME"/ludra-torvane/recovery/*/document-*.json >/dev/null 2>&1 ||
  { echo "no recovery file was written after the edit"; kill -9 $first; exit 1; }
sleep 0.5
kill -9 $first
wait $first 2>/dev/null

"$editor" &
second=$!
box=$(wait_window "Ludra Torvane") || { echo "the second editor did not start"; exit 1; }
sleep 1.5
# A folder for screenshots of the question and the recovered window, when asked for.
[ -n "${RECOVERY_SHOTS:-}" ] && import -window root "$RECOVERY_SHOTS/question.png"
xdotool key Return
sleep 1
doc=$(wait_window "anim.gif") || { echo "the recovered document did not open"; kill $second; exit 1; }
xdotool windowactivate --sync "$doc" 2>/dev/null || xdotool windowfocus "$doc"
sleep 0.3
[ -n "${RECOVERY_SHOTS:-}" ] && import -window root "$RECOVERY_SHOTS/recovered.png"
xdotool key ctrl+s
sleep 1
after=$("$cli" info --hash "$gif" | grep -o 'pixels [0-9a-f]*' | tr '\n' ' ')
kill $second 2>/dev/null
wait $second 2>/dev/null
if [ -z "$after" ] || [ "$after" = "$before" ]; then
  echo "the saved file does not hold the edit: before '$before', after '$after'"
  exit 1
fi
echo "recovered and saved: $after"
