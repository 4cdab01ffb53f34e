#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the 1920x1080 24-bit BMP inputs of bench_quantize in the folder given (default
# bench-inputs): a real photograph from Debian's lomiri-wallpapers-20.04 and ImageMagick's
# plasma fractal as a noisy synthetic image.
set -euo pipefail
out=${1:-bench-inputs}
photo=/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg
mkdir -p "$out"
convert "$photo" -resize '1920x1080!' -type TrueColor BMP3:"$out/photo.bmp"
convert -size 1920x1080 -seed 7 plasma:fractal -type TrueColor BMP3:"$out/plasma.bmp"
