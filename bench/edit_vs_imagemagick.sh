#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# torvane-cli edit beside ImageMagick doing the same job on the same 640x480, 100-frame
# animations (made with ffmpeg): each tool once, wall time best of two, both sides in one run.
# ImageMagick composes (-coalesce), edits and optimises (-layers Optimize), as edit does.
# usage: bench/edit_vs_imagemagick.sh PATH/TO/torvane-cli [INPUT_DIR]
set -euo pipefail
cli=${1:?usage: $0 torvane-cli [input-dir]}
dir=${2:-bench-inputs}
mkdir -p "$dir/edit"
make() {
  local name=$1 src=$2
  [ -s "$dir/$name.gif" ] && return
  # A bounded source: palettegen holds every frame until the input ends.
  ffmpeg -v error -y -f lavfi -t 10 -i "$src" \
    -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$dir/$name.gif"
}
make ff_testsrc_640x480 "testsrc=size=640x480:rate=10"
make ff_mandelbrot_640x480 "mandelbrot=size=640x480:rate=10"

seconds() {  # wall time of the command, best of two
  local best=999 t
  for _ in 1 2; do
    /usr/bin/time -o "$dir/edit/.time" -f '%e' "$@" >/dev/null 2>&1 || true
    t=$(tail -1 "$dir/edit/.time")
    if (( $(echo "$t < $best" | bc) )); then best=$t; fi
  done
  echo "$best"
}

# tool | our options | ImageMagick's operators between -coalesce and -layers Optimize
tools=(
  "reverse|--reverse|-reverse"
  "yoyo|--yoyo|-duplicate 1,-2-1"
  "delay|--delay 5|-set delay 5"
  "trim|--frames 10-40|-delete 41--1 -delete 0-9"
  "dedupe|--dedupe|-layers RemoveDups"
  "resize|--resize 50%|-resize 50%"
)
printf '| file | tool | ours s | ImageMagick s | ratio | ours bytes | ImageMagick bytes |\n'
printf '|---|---|---|---|---|---|---|\n'
for f in "$dir"/ff_*_640x480.gif; do
  for entry in "${tools[@]}"; do
    IFS='|' read -r name ours theirs <<<"$entry"
    o="$dir/edit/ours.gif" m="$dir/edit/im.gif"
    # shellcheck disable=SC2086
    to=$(seconds nice "$cli" edit "$f" "$o" $ours)
    # shellcheck disable=SC2086
    tm=$(seconds nice convert "$f" -coalesce $theirs -layers Optimize "$m")
    r=$(echo "scale=3; $to / $tm" | bc)
    printf '| %s | %s | %.2f | %.2f | %.3f | %d | %d |\n' "$(basename "$f")" "$name" "$to" "$tm" \
      "$r" "$(stat -c %s "$o")" "$(stat -c %s "$m")"
  done
done
