#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the benchmark GIFs from Debian's ffmpeg, ImageMagick and gifsicle. Idempotent: files
# that exist are kept, so a partial run can be resumed and other benchmarks can share the set.
#   bench/make_bench_set.sh [OUTDIR]      (default: bench/data, which git ignores)
set -euo pipefail
out=${1:-"$(dirname "$0")/data"}
mkdir -p "$out"

for tool in ffmpeg convert gifsicle; do
  command -v "$tool" >/dev/null || { echo "make_bench_set: $tool is missing" >&2; exit 1; }
done

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# make NAME COMMAND...: runs the command with $tmp as its output file, then moves it in place,
# so an interrupted run never leaves a half-written file that would later be skipped.
make() {
  local name=$1
  shift
  local dest="$out/$name"
  if [ -s "$dest" ]; then return; fi
  echo "making $name" >&2
  tmp="$out/.tmp-$name"
  "$@"
  mv "$tmp" "$dest"
}

mandelbrot() {
  # 100 frames (4 s at 25 fps) with one palette for all: the global table. palettegen waits
  # for the end of its input, so the input itself must end.
  ff -f lavfi -t 4 -i mandelbrot=size=640x480:rate=25 \
    -filter_complex "split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse" \
    -f gif "$tmp"
}

testsrc2_local() {
  # A new palette per frame: local tables.
  ff -f lavfi -t 4 -i testsrc2=size=640x480:rate=25 \
    -filter_complex "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1" \
    -f gif "$tmp"
}

photo() {
  # Photo-like: smooth gradients with fine detail, dithered to 256 colours.
  convert -seed 7 -size 1920x1080 plasma:fractal -blur 0x1 -attenuate 0.3 \
    +noise Gaussian -colors 256 "gif:$tmp"
}

sprites() {
  # A moving, changing disc on a transparent background; every frame is disposed to it.
  local raw="$out/.tmp-sprites-raw.gif"
  ff -f lavfi -t 8 -i testsrc2=size=128x128:rate=25 -filter_complex \
    "format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='if(lt(hypot(X-64-20*cos(N/9),Y-64-20*sin(N/7)),30+10*sin(N/5)),255,0)',split[a][b];[a]palettegen=reserve_transparent=1:stats_mode=full[p];[b][p]paletteuse=alpha_threshold=128" \
    -gifflags -offsetting -f gif "$raw"
  gifsicle --no-warnings --disposal=background "$raw" -o "$tmp"
  rm -f "$raw"
}

interlaced() {
  gifsicle --no-warnings --interlace "$out/$1" -o "$tmp"
}

make mandelbrot-640x480x100-global.gif mandelbrot
make testsrc2-640x480x100-local.gif testsrc2_local
make photo-1920x1080.gif photo
make sprites-128x128x200-transparent.gif sprites
for f in mandelbrot-640x480x100-global testsrc2-640x480x100-local photo-1920x1080 \
  sprites-128x128x200-transparent; do
  make "$f-interlaced.gif" interlaced "$f.gif"
done
ls -l "$out"/*.gif >&2
