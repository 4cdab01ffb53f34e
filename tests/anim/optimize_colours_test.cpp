// SPDX-License-Identifier: GPL-3.0-or-later
// The optimiser's colour choices: one table for every picture, and dithering that never moves
// a pixel the source left alone (a still gradient under a moving sprite).

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "anim/optimize.h"
#include "anim/optimize_colours.h"
#include "gif/gif_reader.h"

namespace {

// With these sizes the last tile covers columns 34 to 41, inside the canvas. The gradient also
// stays within a byte: red ends at 20 + 3 * 63 = 209, green at 40 + 4 * 39 = 196, and blue falls
// to 200 - 2 * 63 = 74.
constexpr int kW = 64, kH = 40, kSprite = 8, kFrames = 6;

// A two-way gradient with an 8 x 8 white tile moving right by 6 pixels a frame, each frame a
// full-canvas picture as a video would give.
OptimizeInput MovingSprite(std::vector<std::vector<Rgba>>* pictures) {
  pictures->assign(kFrames, std::vector<Rgba>(kW * kH));
  for (int f = 0; f < kFrames; ++f)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool sprite =
            x >= 4 + 6 * f && x < 4 + 6 * f + kSprite && y >= 16 && y < 16 + kSprite;
        (*pictures)[f][y * kW + x] =
            sprite ? MakeRgba(255, 255, 255) : MakeRgba(20 + 3 * x, 40 + 4 * y, 200 - 2 * x);
      }
  OptimizeInput in;
  in.width = kW;
  in.height = kH;
  in.delays.assign(kFrames, 10);
  // Only the pointer is captured and the pixels are read at each draw, so the caller's pictures
  // must outlive the input and stay unchanged while it is in use.
  in.draw = [pictures](int i, CFrameComposer& c) {
    RgbaFrame f;
    f.pixels = (*pictures)[static_cast<std::size_t>(i)].data();
    f.stride = kW;
    f.width = kW;
    f.height = kH;
    c.Draw(f);
    return true;
  };
  return in;
}

// Plays the input from the first frame on one composer. The order matters because a frame is drawn
// over what earlier ones left, and the canvas is copied after each draw because the next one
// changes it.
std::vector<std::vector<Rgba>> Shown(const OptimizeInput& in) {
  CFrameComposer c;
  c.Reset(in.width, in.height, 0);
  c.Restart();
  std::vector<std::vector<Rgba>> out;
  for (int i = 0; i < static_cast<int>(in.delays.size()); ++i) {
    EXPECT_TRUE(in.draw(i, c));
    out.emplace_back(c.Pixels(), c.Pixels() + in.width * in.height);
  }
  return out;
}

}  // namespace

TEST(OptimizeColours, StillPixelsNeverChangeWhateverTheDither) {
  for (EDither dither : {EDither::kNone, EDither::kFloydSteinberg, EDither::kOrdered}) {
    std::vector<std::vector<Rgba>> pictures;
    OptimizeInput in = MovingSprite(&pictures);
    QUANTIZEOPTIONS options;
    options.nColors = 16;
    options.dither = dither;
    ASSERT_TRUE(ReduceOptimizeInputColours(&in, options));
    const auto shown = Shown(in);
    // Gathered over the whole animation, not per frame, so the limit of 16 below holds only if the
    // frames share one set of colours.
    std::set<Rgba> colours;
    for (int f = 0; f < kFrames; ++f)
      for (int p = 0; p < kW * kH; ++p) {
        colours.insert(shown[f][p]);
        const int x = p % kW, y = p / kW;
        // The tile sweeps columns 4 to 41 (4 + 6 * 5 + 8 = 42, exclusive) and rows 16 to 23.
        // Outside that box the source is the same in each frame, so the reduced pixel must equal
        // frame 0's; inside it, dithering may differ.
        const bool path =
            y >= 16 && y < 16 + kSprite && x >= 4 && x < 4 + 6 * (kFrames - 1) + kSprite;
        if (f > 0 && !path) {
          ASSERT_EQ(shown[f][p], shown[0][p]) << "pixel " << x << "," << y << " crawled in frame "
                                              << f << ", dither " << static_cast<int>(dither);
        }
      }
    EXPECT_LE(colours.size(), 16u);
    // Drawn twice, as the optimiser does: the same pictures.
    EXPECT_EQ(Shown(in), shown);
  }
}

TEST(OptimizeColours, TheOptimisedFileShowsTheReducedPictures) {
  std::vector<std::vector<Rgba>> pictures;
  OptimizeInput in = MovingSprite(&pictures);
  QUANTIZEOPTIONS options;
  options.nColors = 8;
  options.dither = EDither::kFloydSteinberg;
  ASSERT_TRUE(ReduceOptimizeInputColours(&in, options));
  std::vector<std::uint8_t> bytes;
  OptimizeOptions level;
  level.level = 3;
  // No original is passed, so there is no size to beat and the optimised stream itself comes back.
  ASSERT_EQ(OptimizeToBytes(in, level, nullptr, &bytes), OptimizeOutcome::kOptimized);
  GIFREADRESULT gif;
  ASSERT_TRUE(ReadGifMemory(bytes.data(), bytes.size(), &gif));
  const auto shown = Shown(OptimizeInputFromGif(gif));
  // This compares the number of pictures too. The tile moves in each frame, so no two neighbours
  // are alike and no frames should have been merged, even at level 3.
  EXPECT_EQ(shown, Shown(in));
  std::set<Rgba> colours;
  for (const auto& picture : shown) colours.insert(picture.begin(), picture.end());
  EXPECT_LE(colours.size(), 8u);
}
