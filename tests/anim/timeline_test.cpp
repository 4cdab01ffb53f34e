// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline tools end to end: a difference-frame animation composed, changed, written as a
// GIF, read back and composed again; every output picture must be one of the input's shown
// pictures, in the order, with the delays and kept blocks the tool promises.

#include "anim/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "anim/gif_frames.h"
#include "anim/timeline_fixture.h"
#include "gif/gif_scan.h"
#include "image/colour_options.h"
#include "support/test_support.h"

namespace {

using namespace timelinetest;

// Four pictures 0..3, each a pixel more than the one before, delays 10 20 30 40.
DiffAnimation Four() {
  return {10, {{1, 1, 20}, {2, 2, 30}, {3, 3, 40}}};
}

struct ToolCase {
  const char* name;
  DiffAnimation animation;
  std::function<void(Timeline*)> tool;
  std::vector<int> pictures;  // fixture pictures shown; also whose kept blocks each carries
  std::vector<int> delays;
};

TEST(Timeline, EachToolShowsThePicturesAndDelaysItPromises) {
  const DiffAnimation five{10, {{1, 1, 20}, {2, 2, 30}, {3, 3, 40}, {4, 4, 50}}};
  // 0 1 1 2 1: picture 1 twice in a row (a frame that changes nothing), then again later.
  const DiffAnimation repeats{10, {{1, 1, 20}, {1, 1, 30}, {2, 2, 40}, {2, 0, 50}}};
  const DiffAnimation odd{10, {{1, 1, 3}, {2, 2, 1}, {3, 3, 0}}};
  const ToolCase cases[] = {
      {"reverse", Four(), ReverseTimeline, {3, 2, 1, 0}, {40, 30, 20, 10}},
      {"yoyo", Four(), YoYoTimeline, {0, 1, 2, 3, 2, 1}, {10, 20, 30, 40, 30, 20}},
      {"yoyo of two", {10, {{1, 1, 20}}}, YoYoTimeline, {0, 1}, {10, 20}},
      {"yoyo of one", {10, {}}, YoYoTimeline, {0}, {10}},
      // 3 / 2 rounds to 2, 1 / 2 stays 1 (it was not 0), 0 stays 0.
      {"speed 200%",
       odd,
       [](Timeline* t) { ScaleTimelineSpeed(t, 200); },
       {0, 1, 2, 3},
       {5, 2, 1, 0}},
      {"speed 50%",
       odd,
       [](Timeline* t) { ScaleTimelineSpeed(t, 50); },
       {0, 1, 2, 3},
       {20, 6, 2, 0}},
      {"speed 300%",
       odd,
       [](Timeline* t) { ScaleTimelineSpeed(t, 300); },
       {0, 1, 2, 3},
       {3, 1, 1, 0}},
      {"delay", Four(), [](Timeline* t) { SetTimelineDelays(t, 7); }, {0, 1, 2, 3}, {7, 7, 7, 7}},
      {"drop every 2nd",
       five,
       [](Timeline* t) { DropEveryNthFrame(t, 2); },
       {0, 2, 4},
       {30, 70, 50}},
      {"drop every 3rd",
       five,
       [](Timeline* t) { DropEveryNthFrame(t, 3); },
       {0, 1, 3, 4},
       {10, 50, 40, 50}},
      {"drop past the end",
       Four(),
       [](Timeline* t) { DropEveryNthFrame(t, 9); },
       {0, 1, 2, 3},
       {10, 20, 30, 40}},
      {"dedupe", repeats, RemoveDuplicateFrames, {0, 1, 3, 4}, {10, 50, 40, 50}},
      // Without dedupe nothing merges, even pictures that repeat.
      {"reverse keeps repeats", repeats, ReverseTimeline, {4, 3, 2, 1, 0}, {50, 40, 30, 20, 10}},
      {"trim",
       five,
       [](Timeline* t) { EXPECT_TRUE(TrimTimeline(t, 1, 3)); },
       {1, 2, 3},
       {20, 30, 40}},
      {"trim one", five, [](Timeline* t) { EXPECT_TRUE(TrimTimeline(t, 4, 4)); }, {4}, {50}},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    DiffAnimation a = c.animation;
    const OptimizeInput in = a.Input();
    Timeline t;
    ASSERT_TRUE(TimelineFromInput(in, &t));
    c.tool(&t);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(TimelineToGifBytes(t, in, nullptr, &bytes));
    const Shown shown = ReadShown(bytes, a);
    ASSERT_EQ(shown.raw.size(), c.pictures.size());
    for (std::size_t j = 0; j < c.pictures.size(); ++j)
      EXPECT_EQ(shown.raw[j], a.Picture(c.pictures[j])) << "frame " << j;
    EXPECT_EQ(shown.delays, c.delays);
    std::vector<std::string> comments;
    for (int p : c.pictures) comments.push_back("frame " + std::to_string(p));
    EXPECT_EQ(shown.comments, comments);
  }
}

TEST(Timeline, TrimRefusesARangeOutsideAndChangesNothing) {
  DiffAnimation a = Four();
  Timeline t;
  ASSERT_TRUE(TimelineFromInput(a.Input(), &t));
  for (auto [first, last] : {std::pair{0, 4}, {3, 2}, {-1, 0}, {4, 4}}) {
    EXPECT_FALSE(TrimTimeline(&t, first, last)) << first << "-" << last;
    EXPECT_EQ(t.frames.size(), 4u);
  }
}

TEST(Timeline, ToolsComposeInTheOrderApplied) {
  // Trim, then reverse, then drop: not the same as the other way round.
  DiffAnimation a{10, {{1, 1, 20}, {2, 2, 30}, {3, 3, 40}, {4, 4, 50}}};
  const OptimizeInput in = a.Input();
  Timeline t;
  ASSERT_TRUE(TimelineFromInput(in, &t));
  ASSERT_TRUE(TrimTimeline(&t, 1, 4));
  ReverseTimeline(&t);
  DropEveryNthFrame(&t, 2);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(TimelineToGifBytes(t, in, nullptr, &bytes));
  const Shown shown = ReadShown(bytes, a);
  EXPECT_EQ(shown.pictures, (std::vector<int>{4, 2}));
  EXPECT_EQ(shown.delays, (std::vector<int>{90, 50}));
}

// ---- resize ----

Timeline OnePicture(int w, int h, std::vector<Rgba> pixels) {
  Timeline t;
  t.width = w;
  t.height = h;
  t.frames.push_back({std::make_shared<const std::vector<Rgba>>(std::move(pixels)), 10, 0});
  return t;
}

TEST(Timeline, ResizeAveragesWhenShrinkingAndKeepsEdgesClean) {
  const Rgba r = MakeRgba(200, 0, 0), b = MakeRgba(0, 0, 200), k = MakeRgba(0, 0, 0),
             w = MakeRgba(255, 255, 255);
  struct Case {
    const char* name;
    int sw, sh;
    std::vector<Rgba> in;
    int dw, dh;
    std::vector<Rgba> out;
  } cases[] = {
      {"halves", 4, 2, {r, r, b, b, r, r, b, b}, 2, 1, {r, b}},
      {"checker to grey", 2, 2, {k, w, w, k}, 1, 1, {MakeRgba(128, 128, 128)}},
      // Half covered stays opaque, in the colour of the covered half: no black fringe.
      {"half transparent", 2, 1, {0, r}, 1, 1, {r}},
      {"mostly transparent", 4, 1, {0, 0, 0, r}, 1, 1, {0}},
      // Three to two: the middle pixel is split between both outputs.
      {"thirds", 3, 1, {k, w, k}, 2, 1, {MakeRgba(85, 85, 85), MakeRgba(85, 85, 85)}},
      {"one side only", 4, 1, {r, r, b, b}, 2, 1, {r, b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline t = OnePicture(c.sw, c.sh, c.in);
    ASSERT_TRUE(ResizeTimeline(&t, c.dw, c.dh));
    EXPECT_EQ(t.width, c.dw);
    EXPECT_EQ(t.height, c.dh);
    EXPECT_EQ(*t.frames[0].picture, c.out);
  }
}

TEST(Timeline, ResizeGrowsSmoothlyAndKeepsFlatAreasFlat) {
  const Rgba g = MakeRgba(10, 120, 30);
  Timeline flat = OnePicture(3, 2, std::vector<Rgba>(6, g));
  ASSERT_TRUE(ResizeTimeline(&flat, 7, 5));
  EXPECT_EQ(*flat.frames[0].picture, std::vector<Rgba>(35, g));

  // A ramp grows into a ramp (the cubic may overshoot the ends a little).
  std::vector<Rgba> ramp;
  for (int x = 0; x < 4; ++x) ramp.push_back(MakeRgba(static_cast<std::uint8_t>(x * 80), 0, 0));
  Timeline t = OnePicture(4, 1, ramp);
  ASSERT_TRUE(ResizeTimeline(&t, 8, 1));
  const std::vector<Rgba>& p = *t.frames[0].picture;
  EXPECT_LE(RgbaRed(p.front()), 10);
  EXPECT_NEAR(RgbaRed(p.back()), 240, 10);
  for (std::size_t i = 1; i < p.size(); ++i) EXPECT_GE(RgbaRed(p[i]), RgbaRed(p[i - 1])) << i;

  // Shared pictures stay shared, and refused sizes change nothing.
  Timeline two = OnePicture(2, 2, std::vector<Rgba>(4, g));
  two.frames.push_back(two.frames[0]);
  ASSERT_TRUE(ResizeTimeline(&two, 3, 3));
  EXPECT_EQ(two.frames[0].picture, two.frames[1].picture);
  EXPECT_FALSE(ResizeTimeline(&two, 0, 3));
  EXPECT_FALSE(ResizeTimeline(&two, kMaxTimelineSide + 1, 3));
  EXPECT_EQ(two.width, 3);
}

TEST(Timeline, ResizedPicturesWithManyColoursStillWrite) {
  // 320 colours grown: more than one table holds, so the writer must reduce them.
  std::vector<Rgba> many;
  for (int i = 0; i < 320; ++i)
    many.push_back(MakeRgba(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2),
                            static_cast<std::uint8_t>(255 - i / 3)));
  Timeline t = OnePicture(32, 10, many);
  t.frames.push_back({t.frames[0].picture, 20, 0});
  ASSERT_TRUE(ResizeTimeline(&t, 48, 15));
  OptimizeInput from;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(TimelineToGifBytes(t, from, nullptr, &bytes));
  GIFREADRESULT gif;
  ASSERT_TRUE(ReadGifMemory(bytes.data(), bytes.size(), &gif));
  EXPECT_EQ(gif.nScreenWidth, 48);
  EXPECT_EQ(gif.nScreenHeight, 15);
  EXPECT_EQ(gif.images.size(), 2u);  // no frames merged

  // Colours asked for are honoured.
  QUANTIZEOPTIONS few;
  few.nColors = 4;
  ASSERT_TRUE(TimelineToGifBytes(t, from, &few, &bytes));
  ASSERT_TRUE(ReadGifMemory(bytes.data(), bytes.size(), &gif));
  CFrameComposer c;
  c.Reset(48, 15, 0);
  ColorLut lut;
  DrawGifReadImage(c, gif.images[0], &lut);
  std::vector<Rgba> colours(c.Pixels(), c.Pixels() + 48 * 15);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_LE(colours.size(), 4u);
}

}  // namespace

namespace {

// A file's shown pictures through the streaming decoder, which shares no code with the reader
// the tools compose from.
bool StreamedPictures(const std::string& path, std::vector<std::vector<Rgba>>* pictures,
                      std::vector<int>* delays) {
  auto bytes = OpenGifBytes(path);
  GifScan scan;
  if (!bytes || ScanGif(*bytes, &scan) != GifScanError::kNone) return false;
  return ComposeGifFrames(*bytes, scan, GifComposeOptions{}, [&](const ShownPicture& p) {
           pictures->emplace_back(p.pixels,
                                  p.pixels + static_cast<std::size_t>(p.width) * p.height);
           delays->push_back(p.delay);
           return true;
         }) == GifComposeResult::kOk;
}

TEST(Timeline, CorpusAnimationsShowTheirOwnPicturesReversedAndYoYoed) {
  int animations = 0;
  const auto files = testsupport::CorpusFiles("gif", "gif");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  for (const auto& file : files) {
    GIFREADRESULT gif;
    if (std::filesystem::file_size(file) > (4 << 20) || !ReadGifFile(file.string(), &gif) ||
        gif.images.size() < 2 || !GetLastGifReadNotes().repairs.empty())
      continue;
    std::vector<std::vector<Rgba>> pictures;
    std::vector<int> delays;
    // Long ones make the test slow and show nothing new.
    if (gif.images.size() * static_cast<std::size_t>(gif.nScreenWidth) * gif.nScreenHeight >
            (std::size_t{16} << 20) ||
        !StreamedPictures(file.string(), &pictures, &delays) ||
        pictures.size() != gif.images.size())
      continue;
    SCOPED_TRACE(file.string());
    const OptimizeInput in = OptimizeInputFromGif(gif);
    Timeline t;
    ASSERT_TRUE(TimelineFromInput(in, &t));
    YoYoTimeline(&t);
    ReverseTimeline(&t);
    std::vector<std::uint8_t> bytes;
    bool reduced = true;
    ASSERT_TRUE(TimelineToGifBytes(t, in, nullptr, &bytes, &reduced));
    std::vector<std::vector<Rgba>> got;
    std::vector<int> gotDelays;
    {
      testsupport::TempDir dir;
      const std::string path = dir.file("out.gif");
      ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
      ASSERT_TRUE(StreamedPictures(path, &got, &gotDelays));
    }
    // a b c -> a b c b, reversed: b c b a.
    const std::size_t n = pictures.size();
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < n; ++i) order.push_back(i);
    for (std::size_t i = n - 2; i >= 1; --i) order.push_back(i);
    std::reverse(order.begin(), order.end());
    ASSERT_EQ(got.size(), order.size());
    for (std::size_t j = 0; j < order.size(); ++j) {
      // A picture that layered frames built with more colours than one frame holds comes out
      // reduced (and says so); every other comes out exactly.
      if (!reduced) {
        EXPECT_TRUE(got[j] == pictures[order[j]]) << "frame " << j;
      }
      EXPECT_EQ(gotDelays[j], delays[order[j]]) << "frame " << j;
    }
    if (!reduced) ++animations;
  }
  EXPECT_GT(animations, 3);
}

}  // namespace
