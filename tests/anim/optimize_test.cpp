// SPDX-License-Identifier: GPL-3.0-or-later
// The optimiser on small pictures where each of its steps must fire; every result is also read
// back, composed and compared with the pictures.

#include "anim/optimize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gif/gif_reader.h"
#include "platform/thread/thread_pool.h"
#include "support/test_support.h"

namespace {

using Picture = std::vector<Rgba>;
constexpr Rgba kRed = MakeRgba(255, 0, 0), kBlue = MakeRgba(0, 0, 255),
               kGreen = MakeRgba(0, 255, 0);

// Input whose frame i is picture i: each is drawn over the whole canvas and cleared after, so
// transparent pixels stay transparent.
struct Pictures {
  int w, h;
  std::vector<Picture> pictures;
  std::vector<int> delays;
  std::vector<GIFEXTENSIONLIST> extensions;
  OptimizeInput Input() const {
    OptimizeInput in;
    in.width = w;
    in.height = h;
    in.delays = delays;
    for (const auto& e : extensions) in.extensions.push_back(&e);
    in.draw = [this](int i, CFrameComposer& c) {
      RgbaFrame f;
      f.pixels = pictures[static_cast<std::size_t>(i)].data();
      f.stride = w;
      f.width = w;
      f.height = h;
      f.disposal = 2;
      c.Draw(f);
      return true;
    };
    return in;
  }
};

Picture Noise(int w, int h, unsigned seed) {
  Picture p(static_cast<std::size_t>(w) * h);
  const Rgba colours[] = {kRed, kBlue, kGreen, MakeRgba(9, 9, 9)};
  for (auto& v : p) {
    seed = seed * 1103515245u + 12345u;
    v = colours[(seed >> 16) & 3];
  }
  return p;
}

OptimizedGif Optimize(const Pictures& p, int level) {
  OptimizedGif gif;
  OptimizeOptions opt;
  opt.level = level;
  const OptimizeInput in = p.Input();
  EXPECT_EQ(OptimizeAnimation(in, opt, &gif), OptimizeResult::kOk);
  EXPECT_TRUE(VerifyOptimizedGif(OptimizedGifBytes(gif), in, gif)) << "level " << level;
  return gif;
}

TEST(Optimize, EachStepFires) {
  const int w = 16, h = 16;
  const Picture base = Noise(w, h, 1);
  Picture corner = base;
  corner[static_cast<std::size_t>(13 * w + 14)] = MakeRgba(1, 2, 3);
  Picture scattered = base;
  for (int k = 0; k < 6; ++k) scattered[static_cast<std::size_t>(k * 37 + 5)] = MakeRgba(1, 2, 3);
  Picture holed = base;
  holed[static_cast<std::size_t>(3 * w + 3)] = 0;
  const Picture twoColours(static_cast<std::size_t>(w) * h, kBlue);

  struct Case {
    const char* name;
    std::vector<Picture> pictures;
    std::vector<int> delays;
    int level;
    std::function<void(const OptimizedGif&)> check;
  };
  const Case cases[] = {
      {"a change in one corner is a 1x1 frame",
       {base, corner},
       {5, 5},
       1,
       [](const OptimizedGif& g) {
         ASSERT_EQ(g.frames.size(), 2u);
         EXPECT_EQ(g.frames[1].left, 14);
         EXPECT_EQ(g.frames[1].top, 13);
         EXPECT_EQ(g.frames[1].width * g.frames[1].height, 1);
       }},
      {"two colours give a two-entry table",
       {twoColours, base},
       {5, 5},
       1,
       [](const OptimizedGif& g) {
         ASSERT_EQ(g.frames.size(), 2u);
         EXPECT_LE(g.globalTable.size(), 4u);
         EXPECT_EQ(g.frames[0].data[0], 2);  // minimum code size
       }},
      {"identical pictures merge their delays",
       {base, base, corner},
       {4, 6, 5},
       2,
       [](const OptimizedGif& g) {
         ASSERT_EQ(g.frames.size(), 2u);
         EXPECT_EQ(g.frames[0].delay, 10);
         EXPECT_EQ(g.frames[0].sourceFrames, 2);
       }},
      {"zero delays are not merged",
       {base, base},
       {0, 6},
       2,
       [](const OptimizedGif& g) { EXPECT_EQ(g.frames.size(), 2u); }},
      {"level 1 merges nothing",
       {base, base},
       {4, 6},
       1,
       [](const OptimizedGif& g) { EXPECT_EQ(g.frames.size(), 2u); }},
      {"unchanged pixels become transparent",
       {base, scattered},
       {5, 5},
       2,
       [](const OptimizedGif& g) {
         ASSERT_EQ(g.frames.size(), 2u);
         EXPECT_GE(g.frames[1].transIndex, 0);
       }},
      {"a pixel turning transparent clears the frame before",
       {base, holed},
       {5, 5},
       2,
       [](const OptimizedGif& g) {
         ASSERT_EQ(g.frames.size(), 2u);
         EXPECT_EQ(g.frames[0].disposal, 2);
       }},
      {"level 3 too",
       {base, holed, corner, corner, base},
       {5, 5, 5, 5, 5},
       3,
       [](const OptimizedGif& g) { EXPECT_EQ(g.frames.size(), 4u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pictures p{w, h, c.pictures, c.delays, {}};
    c.check(Optimize(p, c.level));
  }

  // Transparency for unchanged pixels pays: level 2 is smaller than level 1 here.
  Pictures p{w, h, {base, scattered}, {5, 5}, {}};
  EXPECT_LT(OptimizedGifBytes(Optimize(p, 2)).size(), OptimizedGifBytes(Optimize(p, 1)).size());
}

// Frames and candidates go onto the pool; what comes out may not depend on how many threads
// there are. Enough frames for several batches, with moves, holes and repeats.
TEST(Optimize, SameBytesForAnyThreadCount) {
  const int w = 48, h = 40;
  Pictures p{w, h, {}, {}, {}};
  Picture pic = Noise(w, h, 11);
  for (int i = 0; i < 40; ++i) {
    const Picture blob = Noise(12, 9, static_cast<unsigned>(i));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x)
        pic[static_cast<std::size_t>((y + i % 31) * w + (x + 3 * i) % (w - 12))] =
            i % 5 == 4 && x == y ? 0 : blob[static_cast<std::size_t>(y * 12 + x)];
    p.pictures.push_back(pic);
    p.delays.push_back(i % 7 ? 4 : 0);
    if (i % 9 == 3) p.pictures.push_back(pic), p.delays.push_back(3);
  }
  const OptimizeInput in = p.Input();
  for (int level = 1; level <= 3; ++level) {
    std::vector<std::vector<std::uint8_t>> results;
    for (int threads : {1, 3, 8}) {
      SetThreadCount(threads);
      std::vector<std::uint8_t> out;
      OptimizeOptions options;
      options.level = level;
      EXPECT_EQ(OptimizeToBytes(in, options, nullptr, &out), OptimizeOutcome::kOptimized);
      results.push_back(out);
    }
    SetThreadCount(0);
    EXPECT_EQ(results[0], results[1]) << "level " << level;
    EXPECT_EQ(results[0], results[2]) << "level " << level;
  }
}

// Picture 1 replaces picture 0 (256 colours) with 256 other colours; picture 2 is picture 0
// again, bar one pixel. Drawn over picture 1 it needs 257 colours: only restoring
// picture 0 when picture 1 goes makes it one small frame, and every level must find that
// rather than give up.
TEST(Optimize, AFrameNeedingMoreThan256ColoursOverTheOneBefore) {
  const int w = 17, h = 16;
  Picture a(static_cast<std::size_t>(w) * h), b(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int k = static_cast<int>(i % 256);
    a[i] = MakeRgba(static_cast<std::uint8_t>(k), 7, 7);
    b[i] = MakeRgba(static_cast<std::uint8_t>(k), 99, 99);
  }
  Picture a2 = a;
  a2[0] = MakeRgba(1, 2, 3);
  const Pictures p{w, h, {a, b, a2}, {5, 5, 5}, {}};
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    std::vector<std::uint8_t> out;
    OptimizeOptions options;
    options.level = level;
    EXPECT_EQ(OptimizeToBytes(p.Input(), options, nullptr, &out), OptimizeOutcome::kOptimized);
  }
}

TEST(Optimize, KeptBlocksStayInStreamOrderWhenFramesMerge) {
  const Picture a = Noise(4, 4, 3), b = Noise(4, 4, 4);
  const GIFEXTENSION c0 = MakeGifComment("0"), c1 = MakeGifComment("1"), c2 = MakeGifComment("2");
  Pictures p{4, 4, {a, a, b}, {3, 3, 3}, {{c0}, {c1}, {c2}}};
  const OptimizedGif g = Optimize(p, 2);
  ASSERT_EQ(g.frames.size(), 2u);
  EXPECT_EQ(g.frames[0].extensions, GIFEXTENSIONLIST{c0});
  EXPECT_EQ(g.frames[1].extensions, (GIFEXTENSIONLIST{c1, c2}));
}

// The check catches a result that shows something else, and the bytes given back are then the
// original's; a result that is not smaller leaves the original too.
TEST(Optimize, VerificationAndTheNeverBiggerRule) {
  const Picture a = Noise(8, 8, 5), b = Noise(8, 8, 6);
  Pictures p{8, 8, {a, b}, {5, 5}, {}};
  const OptimizeInput in = p.Input();
  OptimizedGif g;
  ASSERT_EQ(OptimizeAnimation(in, {}, &g), OptimizeResult::kOk);
  OptimizedGif moved = g;
  moved.frames[1].left += 1;
  moved.frames[1].width = std::min(moved.frames[1].width, 7);
  EXPECT_FALSE(VerifyOptimizedGif(OptimizedGifBytes(moved), in, moved));
  OptimizedGif slower = g;
  slower.frames[0].delay += 1;
  EXPECT_FALSE(VerifyOptimizedGif(OptimizedGifBytes(slower), in, slower));

  std::vector<std::uint8_t> out;
  EXPECT_EQ(OptimizeToBytes(in, {}, nullptr, &out), OptimizeOutcome::kOptimized);
  const std::vector<std::uint8_t> best = out;
  EXPECT_EQ(OptimizeToBytes(in, {}, &best, &out), OptimizeOutcome::kKeptOriginal);
  EXPECT_EQ(out, best);
  const std::vector<std::uint8_t> bigger(best.size() + 1, 0);
  EXPECT_EQ(OptimizeToBytes(in, {}, &bigger, &out), OptimizeOutcome::kOptimized);
  EXPECT_EQ(out, best);
}

}  // namespace

namespace {

// Every corpus file the reader takes: the optimised stream passes its own check (a failure
// here is a fault of the optimiser that the check caught), and what would be written is never
// bigger than the file.
TEST(Optimize, CorpusResultsShowTheSamePicturesAndNeverGrow) {
  const auto files = testsupport::CorpusFiles("gif", "gif");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int optimised = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    const std::vector<std::uint8_t> original = testsupport::ReadFileBytes(file.string());
    GIFREADRESULT gif;
    if (!ReadGifMemory(original.data(), original.size(), &gif)) continue;
    std::vector<std::uint8_t> out;
    OptimizeOptions options;
    options.level = original.size() < 200000 ? 3 : 2;
    const OptimizeOutcome outcome =
        OptimizeToBytes(OptimizeInputFromGif(gif), options, &original, &out);
    EXPECT_NE(outcome, OptimizeOutcome::kVerifyFailed);
    EXPECT_NE(outcome, OptimizeOutcome::kFailed);
    EXPECT_LE(out.size(), original.size());
    if (outcome == OptimizeOutcome::kOptimized) ++optimised;
  }
  EXPECT_GT(optimised, 20);
}

}  // namespace
