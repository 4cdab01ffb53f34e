// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small animations whose frames are only what changed: frame 0 fills the canvas, each later
// frame paints one pixel and keeps the rest. A tool that moved file frames instead of shown
// pictures shows stray single pixels on an empty canvas.

#include <cstdint>
#include <string>
#include <vector>

#include "anim/compose.h"
#include "anim/optimize.h"
#include "anim/read_frames.h"
#include "gif/gif_extensions.h"
#include "gif/gif_reader.h"

namespace timelinetest {

constexpr int kW = 6, kH = 2;
constexpr Rgba kColours[] = {MakeRgba(200, 0, 0),   MakeRgba(0, 0, 200),    MakeRgba(0, 160, 0),
                             MakeRgba(250, 250, 0), MakeRgba(0, 200, 200),  MakeRgba(90, 0, 90),
                             MakeRgba(20, 20, 20),  MakeRgba(255, 255, 255)};

// One changed pixel: frame k paints colour `colour` at pixel `at` (row-major).
struct Patch {
  int at;
  int colour;
  int delay;
};

struct DiffAnimation {
  DiffAnimation(int first, std::vector<Patch> changes)
      : firstDelay(first), patches(std::move(changes)) {}
  int firstDelay = 10;
  std::vector<Patch> patches;  // frames 1..n-1
  std::vector<GIFEXTENSIONLIST> comments;

  int Count() const { return static_cast<int>(patches.size()) + 1; }
  // Shown picture i, as a viewer composes it.
  std::vector<Rgba> Picture(int i) const {
    std::vector<Rgba> p(kW * kH, kColours[0]);
    for (int k = 0; k < i; ++k)
      p[static_cast<std::size_t>(patches[k].at)] = kColours[patches[k].colour];
    return p;
  }
  OptimizeInput Input() {
    comments.clear();
    for (int i = 0; i < Count(); ++i)
      comments.push_back({MakeGifComment("frame " + std::to_string(i))});
    OptimizeInput in;
    in.width = kW;
    in.height = kH;
    in.loopCount = 0;
    in.delays.push_back(firstDelay);
    for (const Patch& p : patches) in.delays.push_back(p.delay);
    for (const auto& c : comments) in.extensions.push_back(&c);
    in.draw = [this](int i, CFrameComposer& c) {
      static thread_local std::vector<Rgba> full;
      RgbaFrame f;
      f.disposal = 1;
      if (i == 0) {
        c.Restart();
        full.assign(kW * kH, kColours[0]);
        f.pixels = full.data();
        f.stride = kW;
        f.width = kW;
        f.height = kH;
      } else {
        const Patch& p = patches[static_cast<std::size_t>(i - 1)];
        f.pixels = &kColours[p.colour];
        f.stride = 1;
        f.left = p.at % kW;
        f.top = p.at / kW;
        f.width = f.height = 1;
      }
      c.Draw(f);
      return true;
    };
    return in;
  }
};

// What a GIF shows: per frame, the index of the fixture picture it equals (-1 none), its delay
// and its first comment.
struct Shown {
  std::vector<std::vector<Rgba>> raw;
  std::vector<int> pictures;
  std::vector<int> delays;
  std::vector<std::string> comments;
  int width = 0, height = 0;
};

inline Shown ReadShown(const std::vector<std::uint8_t>& bytes, const DiffAnimation& a) {
  Shown s;
  GIFREADRESULT gif;
  if (!ReadGifMemory(bytes.data(), bytes.size(), &gif)) return s;
  s.width = gif.nScreenWidth;
  s.height = gif.nScreenHeight;
  CFrameComposer composer;
  composer.Reset(gif.nScreenWidth, gif.nScreenHeight, 0);
  composer.Restart();
  ColorLut lut;
  for (const GIFREADIMAGE& im : gif.images) {
    DrawGifReadImage(composer, im, &lut);
    s.raw.emplace_back(composer.Pixels(),
                       composer.Pixels() + static_cast<std::size_t>(gif.nScreenWidth) *
                                               static_cast<std::size_t>(gif.nScreenHeight));
    int match = -1;
    if (gif.nScreenWidth == kW && gif.nScreenHeight == kH)
      for (int i = 0; i < a.Count() && match < 0; ++i)
        if (std::vector<Rgba>(composer.Pixels(), composer.Pixels() + kW * kH) == a.Picture(i))
          match = i;
    s.pictures.push_back(match);
    s.delays.push_back(im.nDelay);
    const GIFEXTENSIONLIST* lists[] = {&im.extensions};
    s.comments.push_back(FirstGifComment(lists));
  }
  return s;
}

}  // namespace timelinetest
