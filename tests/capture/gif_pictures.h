// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures a GIF shows, frame by frame, with their delays: what a recording's checks
// compare, whatever frames the optimiser chose.

#include <cstdint>
#include <vector>

#include "anim/compose.h"
#include "anim/optimize.h"
#include "gif/gif_reader.h"

struct GifPictures {
  int width = 0, height = 0;
  std::vector<std::vector<Rgba>> pictures;
  std::vector<int> delays;
  int Total() const {
    int t = 0;
    for (int d : delays) t += d;
    return t;
  }
};

inline bool ReadGifPictures(const std::vector<std::uint8_t>& bytes, GifPictures* out) {
  GIFREADRESULT gif;
  if (!ReadGifMemory(bytes.data(), bytes.size(), &gif)) return false;
  const OptimizeInput input = OptimizeInputFromGif(gif);
  CFrameComposer composer;
  if (!composer.Reset(input.width, input.height, 0)) return false;
  out->width = input.width;
  out->height = input.height;
  const std::size_t n = static_cast<std::size_t>(input.width) * input.height;
  for (std::size_t i = 0; i < input.delays.size(); ++i) {
    if (!input.draw(static_cast<int>(i), composer)) return false;
    out->pictures.emplace_back(composer.Pixels(), composer.Pixels() + n);
    out->delays.push_back(input.delays[i]);
  }
  return true;
}
