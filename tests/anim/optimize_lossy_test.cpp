// SPDX-License-Identifier: GPL-3.0-or-later
// Lossy packing: every shown pixel stays within the level's distance of its own colour,
// transparency and still pixels stay exact (no crawl), and level 0 is the lossless output.

#include <gtest/gtest.h>

#include <vector>

#include "anim/optimize.h"
#include "anim/optimize_colours.h"
#include "gif/gif_reader.h"

namespace {

using Picture = std::vector<Rgba>;
constexpr int kSprite = 8;

struct Animation {
  int w = 0, h = 0;
  std::vector<Picture> pictures;
  OptimizeInput Input() const {
    OptimizeInput in;
    in.width = w;
    in.height = h;
    in.delays.assign(pictures.size(), 10);
    in.draw = [this](int i, CFrameComposer& c) {
      RgbaFrame f;
      f.pixels = pictures[static_cast<std::size_t>(i)].data();
      f.stride = w;
      f.width = w;
      f.height = h;
      f.disposal = 2;  // transparent pixels stay transparent
      c.Draw(f);
      return true;
    };
    return in;
  }
  // Where the sprite goes over the whole run.
  bool OnPath(int x, int y) const {
    return y >= 16 && y < 16 + kSprite && x >= 4 &&
           x < 4 + 6 * static_cast<int>(pictures.size() - 1) + kSprite;
  }
};

// A grainy two-way gradient (as a video gives) with a transparent corner and a white tile
// moving right, reduced to 64 dithered colours as the optimiser's colour options would.
Animation GrainyGradient(int w, int h, int frames) {
  Animation a;
  a.w = w;
  a.h = h;
  unsigned seed = 7;
  Picture still(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = static_cast<int>((seed >> 16) % 9) - 4;
      still[static_cast<std::size_t>(y) * w + x] =
          x < 6 && y < 6 ? 0
                         : MakeRgba(static_cast<std::uint8_t>(40 + x + grain),
                                    static_cast<std::uint8_t>(60 + y + grain),
                                    static_cast<std::uint8_t>(180 - x / 2));
    }
  for (int f = 0; f < frames; ++f) {
    Picture p = still;
    for (int y = 16; y < 16 + kSprite; ++y)
      for (int x = 4 + 6 * f; x < 4 + 6 * f + kSprite && x < w; ++x)
        p[static_cast<std::size_t>(y) * w + x] = MakeRgba(255, 255, 255);
    a.pictures.push_back(std::move(p));
  }
  return a;
}

std::vector<Picture> Shown(const OptimizeInput& in) {
  CFrameComposer c;
  c.Reset(in.width, in.height, 0);
  c.Restart();
  std::vector<Picture> out;
  for (int i = 0; i < static_cast<int>(in.delays.size()); ++i) {
    EXPECT_TRUE(in.draw(i, c));
    out.emplace_back(c.Pixels(), c.Pixels() + static_cast<std::size_t>(in.width) * in.height);
  }
  return out;
}

int Distance(Rgba a, Rgba b) {
  const int dr = RgbaRed(a) - RgbaRed(b), dg = RgbaGreen(a) - RgbaGreen(b),
            db = RgbaBlue(a) - RgbaBlue(b);
  return dr * dr + dg * dg + db * db;
}

std::vector<std::uint8_t> Bytes(const OptimizeInput& in, int level, int lossy) {
  OptimizeOptions options;
  options.level = level;
  options.lossy = lossy;
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(OptimizeToBytes(in, options, nullptr, &bytes), OptimizeOutcome::kOptimized)
      << "level " << level << ", lossy " << lossy;
  return bytes;
}

}  // namespace

TEST(OptimizeLossy, NearColoursOnlyWhereTheSourceChangedAndWithinTheLevel) {
  Animation a = GrainyGradient(72, 40, 6);
  OptimizeInput in = a.Input();
  QUANTIZEOPTIONS colours;
  colours.nColors = 64;
  colours.dither = EDither::kFloydSteinberg;
  ASSERT_TRUE(ReduceOptimizeInputColours(&in, colours));
  const std::vector<Picture> source = Shown(in);
  for (int level = 1; level <= 3; ++level)
    for (int lossy : {40, 200}) {
      const std::vector<std::uint8_t> bytes = Bytes(in, level, lossy);
      GIFREADRESULT gif;
      ASSERT_TRUE(ReadGifMemory(bytes.data(), bytes.size(), &gif));
      const std::vector<Picture> shown = Shown(OptimizeInputFromGif(gif));
      ASSERT_EQ(shown.size(), source.size());
      int near = 0;
      for (std::size_t f = 0; f < shown.size(); ++f)
        for (int p = 0; p < a.w * a.h; ++p) {
          const Rgba want = source[f][static_cast<std::size_t>(p)];
          const Rgba got = shown[f][static_cast<std::size_t>(p)];
          ASSERT_EQ(want == 0, got == 0) << "transparency moved at " << p << ", frame " << f;
          ASSERT_LE(Distance(want, got), 10 * lossy) << p << ", frame " << f;
          near += want != got;
          if (f > 0 && !a.OnPath(p % a.w, p / a.w)) {
            ASSERT_EQ(got, shown[0][static_cast<std::size_t>(p)])
                << "pixel " << p % a.w << "," << p / a.w << " crawled in frame " << f << " (level "
                << level << ", lossy " << lossy << ")";
          }
        }
      EXPECT_GT(near, 0) << "level " << level << ", lossy " << lossy;
    }
  // Loss pays for itself where it is asked for.
  EXPECT_LT(Bytes(in, 2, 200).size(), Bytes(in, 2, 0).size());
}

TEST(OptimizeLossy, LevelZeroIsTheLosslessStreamAndFullDictionariesDecode) {
  // 256 x 96 of grain fills the 4096 codes several times over: clear codes and a kept full
  // dictionary are both tried, and the result is read back by OptimizeToBytes' own check.
  Animation a = GrainyGradient(256, 96, 3);
  OptimizeInput in = a.Input();
  QUANTIZEOPTIONS colours;
  colours.nColors = 200;
  ASSERT_TRUE(ReduceOptimizeInputColours(&in, colours));
  for (int level = 1; level <= 3; ++level) {
    OptimizeOptions lossless;
    lossless.level = level;
    std::vector<std::uint8_t> plain;
    ASSERT_EQ(OptimizeToBytes(in, lossless, nullptr, &plain), OptimizeOutcome::kOptimized);
    EXPECT_EQ(Bytes(in, level, 0), plain) << "level " << level;
    EXPECT_LE(Bytes(in, level, 120).size(), plain.size()) << "level " << level;
  }
}
