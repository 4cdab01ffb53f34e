#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# optimize -O2/-O3 beside gifsicle -O2/-O3 on the same files: every GIF of the corpus plus
# animations made with ffmpeg (testsrc2, mandelbrot, life at 320x240 and 640x480). Prints one
# table row per file (input, ours, gifsicle, ratio, times), then the medians, the worst ratio
# and how many files ours made bigger than their input; last, -O3 on the ffmpeg animations
# with one thread and with all of them.
# usage: bench/optimize_vs_gifsicle.sh PATH/TO/torvane-cli CORPUS_DIR [INPUT_DIR]
set -euo pipefail
cli=${1:?usage: $0 torvane-cli corpus-dir [input-dir]}
corpus=${2:?usage: $0 torvane-cli corpus-dir [input-dir]}
dir=${3:-bench-inputs}
mkdir -p "$dir/opt"
make() {
  local name=$1 src=$2 frames=$3
  [ -s "$dir/$name.gif" ] && return
  ffmpeg -v error -y -f lavfi -i "$src" -frames:v "$frames" "$dir/$name.gif"
}
for size in 320x240 640x480; do
  make "ff_testsrc2_$size" "testsrc2=size=$size:rate=10" 30
  make "ff_mandelbrot_$size" "mandelbrot=size=$size:rate=10" 30
  make "ff_life_$size" "life=size=$size:rate=10:mold=10:ratio=0.1:death_color=#C83232:life_color=#00ff00" 100
done

seconds() {  # wall time of the command, best of two
  local best=999 t
  for _ in 1 2; do
    /usr/bin/time -o "$dir/opt/.time" -f '%e' "$@" >/dev/null 2>&1 || true
    t=$(tail -1 "$dir/opt/.time")
    if (( $(echo "$t < $best" | bc) )); then best=$t; fi
  done
  echo "$best"
}

ratios=()
anim=()
bigger=0
printf '| file | frames | input | ours -O3 | gifsicle -O3 | ratio | ours -O2 s | gifsicle -O2 s | ours -O3 s | gifsicle -O3 s |\n'
printf '|---|---|---|---|---|---|---|---|---|---|\n'
while IFS= read -r f; do
  g="$dir/opt/g.gif" o3="$dir/opt/o3.gif" o2="$dir/opt/o2.gif"
  gifsicle -O3 "$f" -o "$g" 2>/dev/null || continue
  "$cli" optimize -O3 "$f" "$o3" 2>/dev/null || continue
  t2=$(seconds "$cli" optimize -O2 "$f" "$o2")
  t3=$(seconds "$cli" optimize -O3 "$f" "$o3")
  tg2=$(seconds gifsicle -O2 "$f" -o "$g")
  tg=$(seconds gifsicle -O3 "$f" -o "$g")
  in=$(stat -c %s "$f") ours=$(stat -c %s "$o3") theirs=$(stat -c %s "$g")
  frames=$("$cli" info --json "$f" | grep -o '"delay"' | wc -l)
  r=$(echo "scale=4; $ours / $theirs" | bc)
  ratios+=("$r")
  if (( frames > 1 )); then anim+=("$r"); fi
  if (( ours > in )); then bigger=$((bigger + 1)); fi
  name=${f#"$corpus"/}
  printf '| %s | %d | %d | %d | %d | %.3f | %.2f | %.2f | %.2f | %.2f |\n' "$name" "$frames" \
    "$in" "$ours" "$theirs" "$r" "$t2" "$tg2" "$t3" "$tg"
done < <(find "$corpus" -name '*.gif' | sort; find "$dir" -maxdepth 1 -name 'ff_*.gif' | sort)

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
echo
echo "files: ${#ratios[@]}, median ratio $(median "${ratios[@]}"); animations: ${#anim[@]}, median $(median "${anim[@]}"); worst $(printf '%s\n' "${ratios[@]}" | sort -n | tail -1); bigger than the input: $bigger"

echo
echo "| animation | -O3 1 thread s | -O3 all threads s | speed-up |"
echo "|---|---|---|---|"
for f in "$dir"/ff_*.gif; do
  one=$(seconds "$cli" --threads 1 optimize -O3 "$f" "$dir/opt/t.gif")
  all=$(seconds "$cli" optimize -O3 "$f" "$dir/opt/t.gif")
  printf '| %s | %.2f | %.2f | %.1f |\n' "$(basename "$f")" "$one" "$all" "$(echo "scale=2; $one / $all" | bc)"
done
