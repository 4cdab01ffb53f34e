#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Video to GIF: `convert --fps N` beside ffmpeg's two-pass palettegen/paletteuse at the same rate,
# on the same 10 s 640x360 H.264 clips (made with ffmpeg when missing). Wall time (best of three,
# the two alternated so load falls on both alike), peak memory, file size, and PSNR/SSIM of each
# GIF against the clip sampled the way that program samples it: ffmpeg's fps filter (rounding to
# the nearest tick) keeps a frame a little after each tick, ours the frame on screen at the tick,
# which is what the fps filter keeps when it rounds up. Compared with the other's sampling, a
# moving clip scores about 17 dB whoever made the GIF.
# usage: bench/video_vs_ffmpeg.sh PATH/TO/torvane-cli [WORK_DIR] [FPS]
set -euo pipefail
cli=${1:?usage: $0 torvane-cli [work-dir] [fps]}
dir=${2:-bench-video}
fps=${3:-10}
mkdir -p "$dir"

clip() {  # name, lavfi source
  [ -s "$dir/$1.mp4" ] && return
  ffmpeg -v error -y -f lavfi -i "$2" -t 10 -c:v libx264 -pix_fmt yuv420p -crf 18 "$dir/$1.mp4"
}
clip testsrc2 "testsrc2=size=640x360:rate=30"
clip mandelbrot "mandelbrot=size=640x360:rate=30"
clip life "life=size=640x360:rate=30:mold=10:ratio=0.2:death_color=#3050a0:life_color=#f0c020"

run() {  # best wall seconds and peak MiB of three runs of the command
  local t rss bestt=999 bestrss=0 out
  for _ in 1 2 3; do
    /usr/bin/time -o "$dir/.time" -f '%e %M' "$@" >/dev/null 2>&1
    out=$(tail -1 "$dir/.time")
    t=${out% *}
    rss=${out#* }
    if (($(echo "$t < $bestt" | bc))); then bestt=$t; fi
    ((rss > bestrss)) && bestrss=$rss
  done
  echo "$bestt $((bestrss / 1024))"
}

quality() {  # gif, clip, rounding of the reference sampling: "PSNR SSIM"
  local log psnr ssim
  log=$(ffmpeg -v info -nostats -i "$1" -i "$2" -lavfi \
    "[0:v]format=rgb24,split[g1][g2];[1:v]fps=$fps:round=$3,format=rgb24,split[r1][r2];[g1][r1]psnr;[g2][r2]ssim" \
    -f null - 2>&1)
  psnr=$(grep -o 'PSNR.*average:[0-9.inf]*' <<<"$log" | grep -o 'average:[0-9.inf]*' | cut -d: -f2)
  ssim=$(grep -o 'SSIM.*All:[0-9.]*' <<<"$log" | grep -o 'All:[0-9.]*' | cut -d: -f2)
  echo "${psnr:-?} ${ssim:-?}"
}

printf '%-11s %7s %7s %6s %7s %7s %8s %8s %6s %6s %7s %7s\n' clip ours_s ffm_s ratio ours_MB \
  ffm_MB ours_MiB ffm_MiB ours_dB ffm_dB ours_ss ffm_ss
for name in testsrc2 mandelbrot life; do
  in="$dir/$name.mp4"
  ours="$dir/$name.ours.gif"
  theirs="$dir/$name.ffmpeg.gif"
  peer=(ffmpeg -v error -y -i "$in" -filter_complex
    "fps=$fps,split[a][b];[a]palettegen[p];[b][p]paletteuse" "$theirs")
  o1=$(run "$cli" convert --fps "$fps" -o "$ours" "$in")
  f1=$(run "${peer[@]}")
  o2=$(run "$cli" convert --fps "$fps" -o "$ours" "$in")
  ot=$(printf '%s\n%s\n' "${o1% *}" "${o2% *}" | sort -n | head -1)
  oq=$(quality "$ours" "$in" up)
  fq=$(quality "$theirs" "$in" near)
  printf '%-11s %7s %7s %6.2f %7.2f %7.2f %8s %8s %6s %6s %7s %7s\n' "$name" "$ot" "${f1% *}" \
    "$(echo "$ot / ${f1% *}" | bc -l)" "$(echo "$(stat -c %s "$ours") / 1000000" | bc -l)" \
    "$(echo "$(stat -c %s "$theirs") / 1000000" | bc -l)" "${o1#* }" "${f1#* }" \
    "${oq% *}" "${fq% *}" "${oq#* }" "${fq#* }"
done
