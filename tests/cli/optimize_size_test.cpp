// SPDX-License-Identifier: GPL-3.0-or-later
// optimize --lossy and --target-size through the command: their usage errors, a target just
// reachable and one just below it, and an input that already fits.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "anim/optimize.h"
#include "anim/optimize_colours.h"
#include "support/test_support.h"

using testsupport::RunCommand;
using testsupport::TempDir;

namespace {

// A grainy gradient under a moving tile, 200 dithered colours: loss and fewer colours pay.
std::vector<std::uint8_t> GrainyGif() {
  constexpr int w = 80, h = 48, frames = 4;
  // Shared, because the draw callback below outlives this loop and has to keep the pixels alive
  // for as long as a copy of it exists.
  auto pictures = std::make_shared<std::vector<std::vector<Rgba>>>();
  // A fixed seed gives the same file on every run, so sizes from separate runs can be compared to
  // the byte.
  unsigned seed = 3;
  for (int f = 0; f < frames; ++f) {
    std::vector<Rgba> p(w * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        seed = seed * 1103515245u + 12345u;
        // Takes the higher bits of the generator and maps them to -6 to 6.
        const int grain = static_cast<int>((seed >> 16) % 13) - 6;
        // The tile is 10 x 10 and moves 8 pixels right per frame: x 0 to 9 in frame 0, 24 to 33 in
        // frame 3.
        const bool tile = x >= 8 * f && x < 8 * f + 10 && y >= 10 && y < 20;
        // No channel leaves the byte range: the first runs from 24 to 30 + 158 + 6 = 194, the
        // second from 44 to 197, the third from 121 to 200.
        p[y * w + x] = tile ? MakeRgba(250, 250, 250)
                            : MakeRgba(static_cast<std::uint8_t>(30 + 2 * x + grain),
                                       static_cast<std::uint8_t>(50 + 3 * y + grain),
                                       static_cast<std::uint8_t>(200 - x));
      }
    pictures->push_back(std::move(p));
  }
  OptimizeInput in;
  in.width = w;
  in.height = h;
  in.loopCount = 0;
  in.delays.assign(frames, 8);
  in.draw = [pictures](int i, CFrameComposer& c) {
    RgbaFrame f;
    f.pixels = (*pictures)[static_cast<std::size_t>(i)].data();
    f.stride = w;
    f.width = w;
    f.height = h;
    c.Draw(f);
    return true;
  };
  QUANTIZEOPTIONS colours;
  colours.nColors = 200;
  colours.dither = EDither::kFloydSteinberg;
  EXPECT_TRUE(ReduceOptimizeInputColours(&in, colours));
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(OptimizeToBytes(in, OptimizeOptions{}, nullptr, &bytes), OptimizeOutcome::kOptimized);
  return bytes;
}

struct Fixture {
  TempDir dir;
  std::string cli = TORVANE_CLI_PATH;
  // Both initialisers call dir.file, so dir has to be declared before them: members are set up in
  // the order of declaration.
  std::string in = dir.file("in.gif"), out = dir.file("out.gif");
  Fixture() { EXPECT_TRUE(testsupport::WriteFileBytes(in, GrainyGif())); }
  int Run(const std::string& options, std::string* text) {
    // Removes what an earlier run left, so that a later check of the file's existence or size
    // speaks of this run.
    std::filesystem::remove(out);
    return RunCommand(cli + " optimize " + options + " '" + in + "' '" + out + "' 2>&1", text);
  }
};

}  // namespace

TEST(CliOptimizeSize, BadValuesAreUsageErrors) {
  Fixture f;
  // The last case is refused because a target size picks the loss itself, which a fixed --lossy
  // would contradict.
  const struct {
    const char* args;
    const char* says;
  } kCases[] = {{"--lossy 201", "0 to 200"},
                {"--lossy -1", "0 to 200"},
                {"--target-size 0", "500K"},
                {"--target-size 12Q", "500K"},
                {"--target-size 2M --lossy 20", "leave out --lossy"}};
  for (const auto& c : kCases) {
    std::string text;
    EXPECT_EQ(f.Run(c.args, &text), 2) << c.args;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.args << ": " << text;
    EXPECT_FALSE(std::filesystem::exists(f.out)) << c.args;
  }
}

TEST(CliOptimizeSize, LossyShrinksAndTargetsFitOrFailWithTheSmallestReached) {
  Fixture f;
  std::string text;
  const auto input = std::filesystem::file_size(f.in);
  ASSERT_EQ(f.Run("--lossy 120", &text), 0) << text;
  EXPECT_LT(std::filesystem::file_size(f.out), input);

  // Far too small: exit 1, nothing written, the smallest size named.
  ASSERT_EQ(f.Run("--target-size 100", &text), 1) << text;
  EXPECT_FALSE(std::filesystem::exists(f.out));
  const std::string mark = "the smallest reached is ";
  const auto at = text.find(mark);
  ASSERT_NE(at, std::string::npos) << text;
  // Reads the digits and stops at the first other character, so text after the number does no
  // harm.
  const std::size_t smallest = std::stoul(text.substr(at + mark.size()));
  // Needed for the midpoint below, which has to lie between the two sizes.
  ASSERT_LT(smallest, input);

  // Just reachable, and one byte less.
  ASSERT_EQ(f.Run("--target-size " + std::to_string(smallest), &text), 0) << text;
  EXPECT_LE(std::filesystem::file_size(f.out), smallest);
  EXPECT_EQ(RunCommand(f.cli + " info '" + f.out + "' >/dev/null", &text), 0);
  // One byte less must fail, which shows that the size named in the message is the real limit of
  // the search and not an estimate.
  EXPECT_EQ(f.Run("--target-size " + std::to_string(smallest - 1), &text), 1) << text;
  EXPECT_FALSE(std::filesystem::exists(f.out));

  // Between: fits, and says what it chose.
  const std::size_t middle = (smallest + input) / 2;
  ASSERT_EQ(f.Run("-O3 --target-size " + std::to_string(middle), &text), 0) << text;
  EXPECT_LE(std::filesystem::file_size(f.out), middle);
  EXPECT_NE(text.find("lossy"), std::string::npos) << text;

  // The input already fits: written unchanged.
  ASSERT_EQ(f.Run("--target-size 1M", &text), 0) << text;
  // The four frames hold 80 * 48 * 4 = 15360 pixels, far below 1M. An equal size stands in for
  // equal content here.
  EXPECT_EQ(std::filesystem::file_size(f.out), input);
}
