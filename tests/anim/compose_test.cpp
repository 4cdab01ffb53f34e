// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the frame composer by drawing short frame sequences on tiny canvases and comparing the
// canvas, written as a string of letters, with the expected one. A table drives the disposal and
// clipping rules; separate tests cover transparency by colour, bottom-up rows, RGBA frames and
// restarting.
constexpr Rgba kBg = MakeRgba(9, 9, 9);
// The fourth entry repeats the first, so transparency by colour and by index give different
// results for index 3.
const std::uint8_t kRgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0};  // R G B R
constexpr Rgba R = MakeRgba(255, 0, 0), G = MakeRgba(0, 255, 0), B = MakeRgba(0, 0, 255),
               K = MakeRgba(0, 0, 0), _ = kBg;

// One indexed frame. The pixels are palette indices, top row first, width times height of them
// even where the canvas clips the frame. The cases use disposal 1 to keep, 2 to clear to the
// background and 3 to restore; a trans of -1 means no transparent index.
struct Step {
  int left, top, width, height;
  std::vector<std::uint8_t> pixels;
  int disposal;
  int trans;
};

std::vector<Rgba> Canvas(const CFrameComposer& c) {
  return {c.Pixels(), c.Pixels() + static_cast<std::size_t>(c.Width()) * c.Height()};
}

// One letter per pixel keeps a failed comparison readable; a colour outside the expected set shows
// as a question mark.
std::string Show(const std::vector<Rgba>& v) {
  std::string s;
  for (Rgba p : v) {
    s += p == R     ? 'R'
         : p == G   ? 'G'
         : p == B   ? 'B'
         : p == K   ? 'K'
         : p == kBg ? '_'
         : p == 0   ? '0'
                    : '?';
  }
  return s;
}

struct Case {
  const char* name;
  int width, height;
  std::vector<Step> steps;
  // Needs one entry per step. Each is the canvas before that frame's own disposal, which shows
  // only with the next frame: in the background case the red pixel is still there after step 1 and
  // gone after step 2.
  std::vector<std::vector<Rgba>> shown;  // after each step
};

// A 4x1 or 2x2 canvas walked through short frame sequences; each line states one rule.
const Case kCases[] = {
    {"keep builds up",
     3,
     1,
     {{0, 0, 1, 1, {0}, 1, -1}, {1, 0, 1, 1, {1}, 0, -1}},
     {{R, _, _}, {R, G, _}}},
    {"transparent index shows the canvas",
     3,
     1,
     {{0, 0, 3, 1, {0, 0, 0}, 1, -1}, {0, 0, 3, 1, {1, 2, 1}, 1, 2}},
     {{R, R, R}, {G, R, G}}},
    {"background clears only the rectangle",
     3,
     1,
     {{0, 0, 3, 1, {2, 2, 2}, 1, -1}, {1, 0, 1, 1, {0}, 2, -1}, {0, 0, 1, 1, {1}, 1, -1}},
     {{B, B, B}, {B, R, B}, {G, _, B}}},
    {"previous puts back what was under it",
     3,
     1,
     {{0, 0, 3, 1, {2, 2, 2}, 1, -1}, {0, 0, 2, 1, {0, 0}, 3, -1}, {2, 0, 1, 1, {1}, 1, -1}},
     {{B, B, B}, {R, R, B}, {B, B, G}}},
    {"undefined disposals restore like previous",
     2,
     1,
     {{0, 0, 2, 1, {2, 2}, 1, -1}, {0, 0, 1, 1, {0}, 5, -1}, {1, 0, 1, 1, {1}, 1, -1}},
     {{B, B}, {R, B}, {B, G}}},
    {"two previous frames in a row",
     2,
     1,
     {{0, 0, 2, 1, {2, 2}, 1, -1},
      {0, 0, 1, 1, {0}, 3, -1},
      {1, 0, 1, 1, {1}, 3, -1},
      {0, 0, 1, 1, {255}, 1, -1}},
     {{B, B}, {R, B}, {B, G}, {K, B}}},
    {"clipped right and below, source rows stay in step",
     2,
     2,
     {{1, 1, 2, 2, {0, 1, 2, 0}, 1, -1}},
     {{_, _, _, R}}},
    {"negative offsets cut the top left",
     2,
     2,
     {{-1, -1, 2, 2, {0, 1, 2, 0}, 1, -1}},
     {{R, _, _, _}}},
    {"entirely outside draws nothing, disposal still runs",
     2,
     1,
     {{0, 0, 2, 1, {1, 1}, 1, -1}, {5, 0, 2, 1, {0, 0}, 2, -1}, {0, 0, 1, 1, {0}, 1, -1}},
     {{G, G}, {G, G}, {R, G}}},
    {"indices past the palette are opaque black", 2, 1, {{0, 0, 2, 1, {3, 200}, 1, -1}}, {{R, K}}},
};

TEST(FrameComposer, DisposalTransparencyAndClipping) {
  for (const Case& tc : kCases) {
    SCOPED_TRACE(tc.name);
    // One composer runs through the whole sequence, since a frame's disposal acts on what earlier
    // steps left.
    CFrameComposer c;
    ASSERT_TRUE(c.Reset(tc.width, tc.height, kBg));
    for (std::size_t i = 0; i < tc.steps.size(); ++i) {
      const Step& s = tc.steps[i];
      ColorLut lut;
      // Built anew for each step because the transparent index can change between frames.
      BuildColorLut(kRgb, 4, s.trans, TransparencyRule::kByIndex, &lut);
      IndexedFrame f{s.pixels.data(), s.width, s.left, s.top, s.width, s.height, &lut, s.disposal};
      c.Draw(f);
      EXPECT_EQ(Show(Canvas(c)), Show(tc.shown[i])) << "after frame " << i;
    }
  }
}

TEST(FrameComposer, TransparencyByColourCoversEqualEntries) {
  ColorLut byColour, byIndex;
  BuildColorLut(kRgb, 4, 0, TransparencyRule::kByColour, &byColour);
  BuildColorLut(kRgb, 4, 0, TransparencyRule::kByIndex, &byIndex);
  EXPECT_EQ(byColour.entry[3], 0u);  // index 3 repeats index 0's red
  EXPECT_EQ(byIndex.entry[3], R);
  EXPECT_EQ(byColour.entry[1], G);
}

TEST(FrameComposer, BottomUpRowsAndRgbaFrames) {
  CFrameComposer c;
  ASSERT_TRUE(c.Reset(2, 2, 0));
  ColorLut lut;
  BuildColorLut(kRgb, 4, -1, TransparencyRule::kByIndex, &lut);
  const std::uint8_t rows[] = {2, 2, 0, 1};  // stored bottom row first
  // Starts at the second stored row and steps back by 2: first 0, 1 (red, green), then 2, 2 (blue,
  // blue), which reads RGBB from the top.
  c.Draw(IndexedFrame{rows + 2, -2, 0, 0, 2, 2, &lut, 1});
  EXPECT_EQ(Show(Canvas(c)), "RGBB");
  // Drawn on the bottom row, the zero pixel lets the blue below show and only the second pixel
  // turns green.
  const Rgba px[] = {0, G};
  c.Draw(RgbaFrame{px, 2, 0, 1, 2, 1, 1});
  EXPECT_EQ(Show(Canvas(c)), "RGBG");
  // Clears to the background given to Reset, here 0, and keeps the size.
  c.Restart();
  EXPECT_EQ(Show(Canvas(c)), "0000");
  // A canvas without width is refused.
  EXPECT_FALSE(c.Reset(0, 5, 0));
}

}  // namespace
