// SPDX-License-Identifier: GPL-3.0-or-later
// The recording encoder fed with made-up pictures: no display needed.
#include <gtest/gtest.h>

#include <vector>

#include "capture/gif_pictures.h"
#include "capture/recording.h"
#include "capture/screen_source.h"
#include "platform/memory/memory_budget.h"
#include "platform/thread/thread_pool.h"

namespace {
std::vector<Rgba> Solid(int w, int h, Rgba c) {
  return std::vector<Rgba>(static_cast<std::size_t>(w) * h, c);
}

// A picture of w*h distinct colours (up to 2^24): more than a frame's palette can hold.
std::vector<Rgba> Gradient(int w, int h, unsigned seed) {
  std::vector<Rgba> p(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const unsigned v = static_cast<unsigned>(i) * 2654435761u + seed;
    p[i] = MakeRgba(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  }
  return p;
}

constexpr std::int64_t kSecond = 1000000;
}  // namespace

TEST(Recording, StillPicturesBecomeOneFrameLastingTheWholeTime) {
  CRecordingEncoder encoder(32, 24);
  const auto still = Solid(32, 24, MakeRgba(10, 20, 30));
  // Ten seconds at ten pictures a second, each grab a little late as real grabs are.
  for (int i = 0; i < 100; ++i)
    EXPECT_NE(encoder.Add(still.data(), i * kSecond / 10 + (i % 3) * 1700),
              CRecordingEncoder::AddResult::kBudget);
  encoder.Finish(10 * kSecond);
  EXPECT_EQ(encoder.PicturesAdded(), 100);
  ASSERT_EQ(encoder.FrameCount(), 1);
  EXPECT_EQ(encoder.Delays(), std::vector<int>{1000});
  std::vector<std::uint8_t> gif;
  ASSERT_TRUE(encoder.ToGif(&gif));
  GifPictures shown;
  ASSERT_TRUE(ReadGifPictures(gif, &shown));
  ASSERT_EQ(shown.pictures.size(), 1u);
  EXPECT_EQ(shown.delays[0], 1000);
  EXPECT_EQ(shown.pictures[0], still);
}

// Delays are the real time to the next picture, rounded so they add up to the recording's
// length: 3 pictures 33.3 ms apart at 30 fps would otherwise lose a hundredth every frame.
TEST(Recording, DelaysFollowRealTimeAndAddUpToTheWhole) {
  struct Case {
    std::vector<std::int64_t> timesUs;
    std::int64_t endUs;
    std::vector<int> delays;
  };
  const Case cases[] = {
      {{0, 33333, 66666}, 100000, {3, 4, 3}},
      {{0, 100000, 450000}, 500000, {10, 35, 5}},  // a slow moment keeps its length
      {{0}, 770 * kSecond, {0xFFFF, 77000 - 0xFFFF}},
  };
  for (const Case& c : cases) {
    CRecordingEncoder encoder(4, 4);
    for (std::size_t i = 0; i < c.timesUs.size(); ++i) {
      const auto p = Solid(4, 4, MakeRgba(static_cast<unsigned>(i) * 40, 0, 0));
      encoder.Add(p.data(), c.timesUs[i]);
    }
    encoder.Finish(c.endUs);
    std::vector<std::uint8_t> gif;
    ASSERT_TRUE(encoder.ToGif(&gif));
    GifPictures shown;
    ASSERT_TRUE(ReadGifPictures(gif, &shown));
    // A frame longer than a GIF delay can say is written as several of the same picture.
    EXPECT_EQ(shown.delays, c.delays);
    EXPECT_EQ(shown.Total(), static_cast<int>((c.endUs + 5000) / 10000));
  }
}

// Only changed pixels are kept; the pictures come back exactly while a change has few
// colours, and within the palette's error when it has more; the result is no larger than the
// optimiser makes of it again.
TEST(Recording, ChangedPixelsAreKeptExactlyOrReducedAndTheOutputIsOptimal) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    SetThreadCount(threads);
    const int w = 64, h = 48;
    std::vector<std::vector<Rgba>> pictures;
    pictures.push_back(Solid(w, h, MakeRgba(255, 255, 255)));
    auto box = pictures.back();
    for (int y = 10; y < 20; ++y)
      for (int x = 5; x < 30; ++x) box[static_cast<std::size_t>(y) * w + x] = MakeRgba(200, 0, 0);
    pictures.push_back(box);
    pictures.push_back(Gradient(w, h, 7));
    CRecordingEncoder encoder(w, h);
    for (std::size_t i = 0; i < pictures.size(); ++i)
      encoder.Add(pictures[i].data(), static_cast<std::int64_t>(i) * kSecond / 5);
    encoder.Finish(static_cast<std::int64_t>(pictures.size()) * kSecond / 5);
    std::vector<std::uint8_t> gif;
    ASSERT_TRUE(encoder.ToGif(&gif));
    GifPictures shown;
    ASSERT_TRUE(ReadGifPictures(gif, &shown));
    ASSERT_EQ(shown.pictures.size(), 3u);
    EXPECT_EQ(shown.pictures[0], pictures[0]);
    EXPECT_EQ(shown.pictures[1], pictures[1]);
    double error = 0;
    for (std::size_t i = 0; i < pictures[2].size(); ++i) {
      const Rgba a = pictures[2][i], b = shown.pictures[2][i];
      ASSERT_EQ(RgbaAlpha(b), 255u);
      for (int s = 0; s < 24; s += 8) {
        const double d =
            static_cast<double>((a >> s) & 0xFF) - static_cast<double>((b >> s) & 0xFF);
        error += d * d;
      }
    }
    // Random colours on 255 entries: far below what a wrong palette (~10000) would give.
    EXPECT_LT(error / (3.0 * w * h), 400.0);

    OptimizeOptions options;
    std::vector<std::uint8_t> again;
    GIFREADRESULT read;
    ASSERT_TRUE(ReadGifMemory(gif.data(), gif.size(), &read));
    // Optimising the recording again gains under 2 %, when it gains at all.
    if (OptimizeToBytes(OptimizeInputFromGif(read), options, &gif, &again) ==
        OptimizeOutcome::kOptimized) {
      EXPECT_GT(again.size() * 100, gif.size() * 98);
    }
  }
  SetThreadCount(0);
}

TEST(Recording, TheMemoryBudgetStopsTheRecordingKeepingWhatWasTaken) {
  const int w = 200, h = 100;
  const std::uint64_t budget = CRecordingEncoder::ReserveBytes(w, h) + 3 * 25 * w * h;
  SetMemoryBudget(budget);
  CRecordingEncoder encoder(w, h);
  int added = 0;
  CRecordingEncoder::AddResult result = CRecordingEncoder::AddResult::kAdded;
  for (unsigned i = 0; i < 50 && result != CRecordingEncoder::AddResult::kBudget; ++i) {
    const auto p = Solid(w, h, MakeRgba(i * 5, 255 - i * 5, 0));
    result = encoder.Add(p.data(), i * kSecond / 10);
    if (result == CRecordingEncoder::AddResult::kAdded) ++added;
  }
  SetMemoryBudget(0);
  EXPECT_EQ(result, CRecordingEncoder::AddResult::kBudget);
  EXPECT_GT(added, 1);
  EXPECT_LT(added, 50);
  encoder.Finish(added * kSecond / 10);
  std::vector<std::uint8_t> gif;
  ASSERT_TRUE(encoder.ToGif(&gif));
  GifPictures shown;
  ASSERT_TRUE(ReadGifPictures(gif, &shown));
  EXPECT_EQ(static_cast<int>(shown.pictures.size()), added);
  EXPECT_EQ(shown.pictures.back()[0], MakeRgba((added - 1) * 5, 255 - (added - 1) * 5, 0));
}

TEST(Recording, GeometryAndWindowIdsParse) {
  struct Case {
    const char* text;
    bool ok;
    CaptureRect rect;
  };
  const Case cases[] = {
      {"640x480+10+20", true, {10, 20, 640, 480}},
      {"1x1-5+0", true, {-5, 0, 1, 1}},
      {"0x10+0+0", true, {0, 0, 0, 10}},  // parses; empty is refused by the command
      {"640x480", false, {}},
      {"640x480+1", false, {}},
      {"-640x480+0+0", false, {}},
      {"640x+480+0+0", false, {}},
      {"640 x480+0+0", false, {}},
      {"640x480+0+0x", false, {}},
      {"9999999x1+0+0", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CaptureRect r;
    ASSERT_EQ(ParseCaptureGeometry(c.text, &r), c.ok);
    if (c.ok) {
      EXPECT_EQ(r.x, c.rect.x);
      EXPECT_EQ(r.y, c.rect.y);
      EXPECT_EQ(r.width, c.rect.width);
      EXPECT_EQ(r.height, c.rect.height);
    }
  }
  std::uint32_t id = 0;
  EXPECT_TRUE(ParseWindowId("0x1c00007", &id));
  EXPECT_EQ(id, 0x1c00007u);
  EXPECT_TRUE(ParseWindowId("4194311", &id));
  EXPECT_EQ(id, 4194311u);
  for (const char* bad : {"", "0", "-1", "0x", "12ab", "0x100000000"})
    EXPECT_FALSE(ParseWindowId(bad, &id)) << bad;

  const CaptureRect r = ClipToScreen({-10, 590, 100, 100}, 800, 600);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 590);
  EXPECT_EQ(r.width, 90);
  EXPECT_EQ(r.height, 10);
  EXPECT_TRUE(ClipToScreen({800, 0, 10, 10}, 800, 600).Empty());
}
