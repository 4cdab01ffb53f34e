#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine and builds Ludra Torvane 2.
#   scripts/setup.sh run    install, build, start the editor
#   scripts/setup.sh test   install, build, run every test (again under sanitizers, with the
#                           fuzzers' replay and smoke runs)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libgif-dev libpng-dev clang libclang-rt-14-dev
  qt6-base-dev qt6-translations-l10n libgl-dev fonts-wqy-microhei xvfb xauth
  poppler-utils desktop-file-utils appstream xdotool
  libjpeg62-turbo-dev libwebp-dev zlib1g-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  openbox x11-xserver-utils groff-base bash-completion
  gifsicle ffmpeg pngquant imagemagick giflib-tools
  gnome-backgrounds desktop-base bc
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build_main() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTORVANE_WERROR=ON -DTORVANE_BUILD_BENCH=ON
  cmake --build build -j "$jobs"
}

# Everything and its tests again under AddressSanitizer (with the leak checker) and
# UndefinedBehaviorSanitizer, the window tests on the offscreen platform, with the libFuzzer
# targets (replay of their corpora and a short smoke run).
build_sanitized() {
  CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTORVANE_WERROR=ON -DTORVANE_SANITIZE=ON -DTORVANE_BUILD_FUZZ=ON -DTORVANE_BUILD_GUI=ON
  cmake --build build-sanitize -j "$jobs"
}

install_packages
case "$mode" in
  run)
    build_main
    # Without a display (a bare server or container) the editor runs on a virtual one.
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      exec ./build/src/ludra-torvane
    else
      echo "no display found: starting the editor on a virtual X display" >&2
      exec xvfb-run -a ./build/src/ludra-torvane
    fi
    ;;
  test)
    build_main
    ctest --test-dir build --output-on-failure -j "$jobs"
    build_sanitized
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
