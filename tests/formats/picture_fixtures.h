// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures for the format tests, and a sink that keeps what a reader gives.

#include <cmath>
#include <cstdint>
#include <vector>

#include "formats/picture_stream.h"

namespace picturetests {

using Rgba = std::vector<std::uint8_t>;

struct Collected : CPictureSink {
  PictureStreamInfo info;
  std::vector<Rgba> pictures;
  std::vector<int> delays;
  bool Begin(const PictureStreamInfo& i) override {
    info = i;
    return true;
  }
  bool Picture(const std::uint8_t* rgba, int delayCs) override {
    pictures.emplace_back(rgba, rgba + static_cast<std::size_t>(info.width) * info.height * 4);
    delays.push_back(delayCs);
    return true;
  }
};

// A picture whose pixels differ from each other and from frame to frame; pixels on the
// diagonal are transparent when `holes` is set.
inline Rgba Pattern(int w, int h, int seed, bool holes) {
  Rgba p(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = &p[(static_cast<std::size_t>(y) * w + x) * 4];
      px[0] = static_cast<std::uint8_t>(x * 37 + seed * 11);
      px[1] = static_cast<std::uint8_t>(y * 53 + seed * 5);
      px[2] = static_cast<std::uint8_t>((x + y) * 17 + seed);
      px[3] = holes && x == y ? 0 : 255;
      if (!px[3]) px[0] = px[1] = px[2] = 0;
    }
  return p;
}

inline Rgba Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                  std::uint8_t a = 255) {
  Rgba p;
  for (int i = 0; i < w * h; ++i) p.insert(p.end(), {r, g, b, a});
  return p;
}

inline double Psnr(const Rgba& a, const Rgba& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
  }
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

}  // namespace picturetests
