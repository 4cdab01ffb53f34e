#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# optimize --lossy N beside gifsicle -O3 --lossy=N, and optimize --target-size S with S the size
# of gifsicle's --lossy=80 file, on animations made with ffmpeg (testsrc2, mandelbrot, life at
# 320x240, palettegen + paletteuse). Size in bytes and mean PSNR against the input (ffmpeg's
# psnr filter, rgb24), and wall time, one run side by side.
# usage: bench/lossy_vs_gifsicle.sh PATH/TO/torvane-cli [INPUT_DIR]
set -euo pipefail
cli=${1:?usage: $0 torvane-cli [input-dir]}
dir=${2:-bench-inputs}
mkdir -p "$dir/lossy"
make() {
  local name=$1 src=$2
  [ -s "$dir/$name.gif" ] && return
  ffmpeg -v error -y -f lavfi -i "$src" -lavfi "split[a][b];[a]palettegen[p];[b][p]paletteuse" \
    "$dir/$name.gif"
}
make pal_testsrc2 "testsrc2=size=320x240:rate=10,trim=end_frame=30"
make pal_mandelbrot "mandelbrot=size=320x240:rate=10,trim=end_frame=30"
make pal_life "life=size=320x240:rate=10:mold=10:ratio=0.1:death_color=#C83232:life_color=#00ff00,trim=end_frame=100"

psnr() {
  ffmpeg -i "$1" -i "$2" -lavfi "[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr" -f null - 2>&1 |
    grep -o 'average:[0-9.inf]*' | cut -d: -f2
}
seconds() {
  /usr/bin/time -o "$dir/lossy/.time" -f '%e' "$@" >/dev/null 2>&1 || true
  tail -1 "$dir/lossy/.time"
}

printf '| file | N | ours bytes | ours dB | ours s | gifsicle bytes | gifsicle dB | gifsicle s |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for f in "$dir"/pal_*.gif; do
  name=$(basename "$f" .gif)
  for n in 20 80 200; do
    o="$dir/lossy/$name-ours-$n.gif" g="$dir/lossy/$name-gifsicle-$n.gif"
    to=$(seconds "$cli" optimize -O3 --lossy "$n" "$f" "$o")
    tg=$(seconds gifsicle -O3 --lossy="$n" "$f" -o "$g")
    printf '| %s | %d | %d | %s | %s | %d | %s | %s |\n' "$name" "$n" "$(stat -c %s "$o")" \
      "$(psnr "$f" "$o")" "$to" "$(stat -c %s "$g")" "$(psnr "$f" "$g")" "$tg"
  done
done

echo
printf '| file | target (gifsicle --lossy=80) | ours bytes | ours dB | gifsicle dB | ours s | chosen |\n'
printf '|---|---|---|---|---|---|---|\n'
for f in "$dir"/pal_*.gif; do
  name=$(basename "$f" .gif)
  g="$dir/lossy/$name-gifsicle-80.gif" o="$dir/lossy/$name-fit.gif"
  target=$(stat -c %s "$g")
  start=$(date +%s.%N)
  said=$("$cli" optimize -O3 --target-size "$target" "$f" "$o" 2>&1 || true)
  t=$(echo "$(date +%s.%N) - $start" | bc)
  printf '| %s | %d | %d | %s | %s | %.2f | %s |\n' "$name" "$target" "$(stat -c %s "$o")" \
    "$(psnr "$f" "$o")" "$(psnr "$f" "$g")" "$t" "${said#*: *: }"
done
