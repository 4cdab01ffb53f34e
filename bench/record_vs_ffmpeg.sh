#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# torvane-cli record beside ffmpeg's x11grab (to GIF) on the same region of a changing screen:
# an Xvfb of its own on the first free display of :81..:89, ffplay showing testsrc2 over the
# region. Per run: pictures taken, dropped, CPU time as a share of one core, wall time and the
# file's size. The recorders run one after the other on the same moving picture.
# usage: bench/record_vs_ffmpeg.sh PATH/TO/torvane-cli [SECONDS]   (default 60)
set -euo pipefail
cli=${1:?usage: $0 torvane-cli [seconds]}
seconds=${2:-60}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

display=
for n in 81 82 83 84 85 86 87 88 89; do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1600x1000x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  if xdpyinfo -display ":$n" >/dev/null 2>&1 || xsetroot -display ":$n" -solid black 2>/dev/null; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "no free X display in :81..:89 (is Xvfb installed?)"; exit 77; }
export DISPLAY=$display

# A moving picture over the region: gradients, moving shapes and a running clock.
show() {  # WxH
  SDL_AUDIODRIVER=dummy ffplay -hide_banner -loglevel error -an -noborder -left 0 -top 0 \
    -f lavfi -i "testsrc2=s=$1:r=30" >/dev/null 2>&1 &
  pids+=($!)
  sleep 2
}

# CPU share of one core of a command (user+system over elapsed) and the size of what it wrote.
measure() {  # OUT LOG command...
  local out=$1 log=$2
  shift 2
  /usr/bin/time -o "$work/time" -f '%U %S %e' "$@" >"$log" 2>&1 || true
  # The last line: a failing command adds a line of its own before it.
  read -r user sys wall < <(tail -1 "$work/time")
  cpu=$(echo "($user + $sys) * 100 / $wall" | bc)
  bytes=$(stat -c %s "$out" 2>/dev/null || echo 0)
}

run() {  # NAME WxH FPS CPUS THREADS
  local name=$1 size=$2 fps=$3 cpus=$4 threads=$5
  show "$size"
  local pin=(taskset -c "$cpus")
  measure "$work/ours.gif" "$work/ours.log" "${pin[@]}" "$cli" --threads "$threads" record --region "$size+0+0" --fps "$fps" \
    --duration "$seconds" -o "$work/ours.gif"
  local taken dropped
  taken=$(sed -n 's/.* \([0-9]*\) pictures taken.*/\1/p' "$work/ours.log")
  dropped=$(sed -n 's/.* \([0-9]*\) dropped.*/\1/p' "$work/ours.log")
  printf '%-18s torvane  taken %5s  dropped %4s  cpu %4s%%  size %9s\n' \
    "$name" "${taken:-?}" "${dropped:-?}" "$cpu" "$bytes"
  measure "$work/peer.gif" "$work/peer.log" "${pin[@]}" ffmpeg -hide_banner -nostdin -y \
    -f x11grab -framerate "$fps" -video_size "$size" -i "$display+0,0" -t "$seconds" \
    "$work/peer.gif"
  local frames drops
  frames=$(tr '\r' '\n' <"$work/peer.log" | sed -n 's/^frame= *\([0-9]*\).*/\1/p' | tail -1)
  drops=$(tr '\r' '\n' <"$work/peer.log" | sed -n 's/.*drop= *\([0-9]*\).*/\1/p' | tail -1)
  printf '%-18s ffmpeg   taken %5s  dropped %4s  cpu %4s%%  size %9s\n' \
    "$name" "${frames:-?}" "${drops:-0}" "$cpu" "$bytes"
  kill "${pids[-1]}" 2>/dev/null || true
  unset 'pids[-1]'
}

echo "recording ${seconds}s of testsrc2 on $display"
run "1280x720@10 4cpu" 1280x720 10 0-3 4
run "640x480@25 2cpu" 640x480 25 0,1 2
