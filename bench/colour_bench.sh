#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# to8bit --quality high beside pngquant on Debian's desktop wallpapers (gnome-backgrounds and
# desktop-base, resized to 1920 wide), undithered against `pngquant --nofs 256` and with
# Floyd-Steinberg against `pngquant 256`: whole-command wall time (median of 3), PSNR, and PSNR
# after a Gaussian blur of 1.5 (what the eye sees from a distance, so dithering is not simply
# turned down). The photos are read from /usr/share and never copied into the repository.
#   bench/colour_bench.sh [CLI] [WORKDIR]   (defaults: build/src/torvane-cli, a temporary folder)
set -euo pipefail
cli=${1:-build/src/torvane-cli}
work=${2:-$(mktemp -d)}
mkdir -p "$work"
for tool in ffmpeg pngquant compare convert-im6.q16; do
  command -v "$tool" >/dev/null || { echo "colour_bench: $tool is missing" >&2; exit 1; }
done

photos=()
for f in /usr/share/backgrounds/gnome/{wood-l,adwaita-l,licorice-l,pixels-l}.webp \
  /usr/share/desktop-base/softwaves-theme/grub/grub-16x9.png; do
  [ -f "$f" ] && photos+=("$f")
done
[ ${#photos[@]} -gt 0 ] || { echo "colour_bench: no wallpapers (install gnome-backgrounds)" >&2; exit 1; }

# median3 COMMAND...: the median wall time of three runs, in seconds.
median3() {
  local t=()
  for _ in 1 2 3; do
    local s e
    s=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    e=$(date +%s.%N)
    t+=("$(echo "$e - $s" | bc)")
  done
  printf '%s\n' "${t[@]}" | sort -g | sed -n 2p
}
psnr() { compare -metric PSNR "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
blurred() {
  convert-im6.q16 "$1" -gaussian-blur 0x1.5 "$work/b1.bmp"
  convert-im6.q16 "$2" -gaussian-blur 0x1.5 "$work/b2.bmp"
  psnr "$work/b1.bmp" "$work/b2.bmp"
}

printf '%-12s %-6s %8s %8s %6s %8s %8s %8s %8s\n' photo mode ours_s pq_s ratio ours_dB pq_dB \
  ours_blur pq_blur
for f in "${photos[@]}"; do
  n=$(basename "${f%.*}")
  bmp="$work/$n.bmp" png="$work/$n.png"
  [ -s "$bmp" ] || ffmpeg -loglevel error -y -i "$f" -vf scale=1920:-2 -pix_fmt bgr24 "$bmp"
  [ -s "$png" ] || ffmpeg -loglevel error -y -i "$bmp" "$png"
  for mode in nofs fs; do
    if [ $mode = nofs ]; then ours=(--quality high) pq=(--nofs); else
      ours=(--quality high --dither floyd-steinberg) pq=(); fi
    to=$(median3 "$cli" to8bit "${ours[@]}" "$bmp" "$work/ours.bmp")
    tp=$(median3 pngquant "${pq[@]}" -f -o "$work/pq.png" 256 "$png")
    printf '%-12s %-6s %8.2f %8.2f %6.2f %8s %8s %8s %8s\n' "$n" $mode "$to" "$tp" \
      "$(echo "$to / $tp" | bc -l)" "$(psnr "$bmp" "$work/ours.bmp")" \
      "$(psnr "$png" "$work/pq.png")" "$(blurred "$bmp" "$work/ours.bmp")" \
      "$(blurred "$png" "$work/pq.png")"
  done
done
