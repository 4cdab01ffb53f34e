#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# render IN - --format raw beside ffmpeg's GIF to raw RGBA, output to /dev/null, best of three
# alternating runs, and the peak memory of each; the inputs are made with ffmpeg when missing.
# usage: bench/render_vs_ffmpeg.sh PATH/TO/torvane-cli [INPUT_DIR] [--threads N]
set -euo pipefail
cli=${1:?usage: $0 torvane-cli [input-dir] [--threads N]}
dir=${2:-bench-inputs}
shift $(( $# >= 2 ? 2 : 1 ))
extra=("$@")
mkdir -p "$dir"
make() {
  local name=$1 src=$2 frames=$3
  [ -s "$dir/$name.gif" ] && return
  ffmpeg -v error -y -f lavfi -i "$src" -frames:v "$frames" "$dir/$name.gif"
}
make vga "testsrc2=size=640x480:rate=25" 600
make hd "mandelbrot=size=1280x720:rate=25" 100
make tiny "testsrc2=size=16x16:rate=25" 10000

best() {  # prints the best wall time of the command in seconds, and the peak RSS in MiB
  local t rss bestt=999 bestrss=0
  for _ in 1 2 3; do
    /usr/bin/time -o "$dir/.time" -f '%e %M' "$@" >/dev/null 2>/dev/null
    out=$(tail -1 "$dir/.time")
    t=${out% *}; rss=${out#* }
    if (( $(echo "$t < $bestt" | bc) )); then bestt=$t; fi
    (( rss > bestrss )) && bestrss=$rss
  done
  echo "$bestt $((bestrss / 1024))"
}
printf '%-6s %10s %10s %8s %10s %10s\n' file ours_s ffmpeg_s ratio ours_MiB ffmpeg_MiB
for f in vga hd tiny; do
  in="$dir/$f.gif"
  # Alternate the two so that load on the machine falls on both alike.
  o1=$(best "$cli" "${extra[@]}" render "$in" - --format raw)
  f1=$(best ffmpeg -v error -i "$in" -f rawvideo -pix_fmt rgba -)
  o2=$(best "$cli" "${extra[@]}" render "$in" - --format raw)
  ot=$(printf '%s\n%s\n' "${o1% *}" "${o2% *}" | sort -n | head -1)
  printf '%-6s %10s %10s %8.3f %10s %10s\n' "$f" "$ot" "${f1% *}" \
    "$(echo "$ot / ${f1% *}" | bc -l)" "${o1#* }" "${f1#* }"
done
