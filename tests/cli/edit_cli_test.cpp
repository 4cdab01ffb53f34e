// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "anim/timeline_fixture.h"
#include "support/test_support.h"

using testsupport::RunCommand;
using testsupport::TempDir;
using namespace timelinetest;

namespace {

// Five pictures, delays 10..50, written as frames that hold only what changed.
DiffAnimation Five() {
  return {10, {{1, 1, 20}, {2, 2, 30}, {3, 3, 40}, {4, 4, 50}}};
}

std::string WriteFive(TempDir& dir) {
  DiffAnimation a = Five();
  std::vector<std::uint8_t> bytes;
  OptimizeOptions options;
  // The tests below count on five separate frames, as in "it has 5 frames", so folding stays off.
  options.foldUnchanged = false;
  // A failed expectation here is recorded but does not stop the calling test, which still gets the
  // path.
  EXPECT_EQ(OptimizeToBytes(a.Input(), options, nullptr, &bytes), OptimizeOutcome::kOptimized);
  const std::string path = dir.file("five.gif");
  EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
  return path;
}

}  // namespace

TEST(CliEdit, OptionsApplyInTheOrderGiven) {
  TempDir dir;
  const std::string cli = TORVANE_CLI_PATH;
  const std::string in = WriteFive(dir), out = dir.file("out.gif");
  const DiffAnimation a = Five();
  // Pictures and delays are what must be left after the options ran from left to right. In the
  // first case frames 1-4 reversed are 4, 3, 2, 1 with delays 50, 40, 30, 20; dropping every
  // second one hands its time to the frame before, giving 90 and 50. The second case drops first,
  // leaving 0, 2, 4 with 30, 70, 50, then keeps the last two and reverses them.
  struct Case {
    const char* options;
    std::vector<int> pictures;
    std::vector<int> delays;
  } cases[] = {
      {"--frames 1-4 --reverse --drop-every 2", {4, 2}, {90, 50}},
      {"--drop-every 2 --frames 1-2 --reverse", {4, 2}, {50, 70}},
      {"--reverse --reverse", {0, 1, 2, 3, 4}, {10, 20, 30, 40, 50}},
      {"--yoyo --frames 3- --speed 200%", {3, 4, 3, 2, 1}, {20, 25, 20, 15, 10}},
      {"--delay 3 --dedupe --frames 0", {0}, {3}},
      {"--resize 200% --resize 3x1 --resize 6x2 --frames 4", {-1}, {50}},
  };
  std::string text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // Asserted, because the output is read next and an earlier case may have left a file at the
    // same path.
    ASSERT_EQ(RunCommand(cli + " edit '" + in + "' '" + out + "' " + c.options + " 2>&1", &text), 0)
        << text;
    const Shown shown = ReadShown(testsupport::ReadFileBytes(out), a);
    EXPECT_EQ(shown.pictures, c.pictures);
    EXPECT_EQ(shown.delays, c.delays);
    // Holds for the resizing case too, because the last of its three sizes, 6x2, is the one that
    // counts.
    EXPECT_EQ(shown.width, kW);
  }

  // Standard input to standard output, with the looping kept.
  ASSERT_EQ(RunCommand("cat '" + in + "' | " + cli + " edit - - --reverse > '" + out + "'", &text),
            0);
  EXPECT_EQ(ReadShown(testsupport::ReadFileBytes(out), a).pictures,
            (std::vector<int>{4, 3, 2, 1, 0}));
  ASSERT_EQ(RunCommand(cli + " info '" + out + "'", &text), 0);
  EXPECT_NE(text.find("loop 0 (forever)"), std::string::npos) << text;
}

TEST(CliEdit, BadValuesAreUsageErrorsThatNameTheOptionAndWriteNothing) {
  TempDir dir;
  const std::string cli = TORVANE_CLI_PATH;
  const std::string in = WriteFive(dir), out = dir.file("out.gif");
  // Frames are numbered from 0, so 2-5 runs past the last frame, 4. Ranges are checked against
  // what earlier options left: after --frames 1-3 there are three frames, 0 to 2, and 3 is
  // outside. With the height left out it follows the 3:1 shape, so 65535 wide gives 65535 / 3 =
  // 21845.
  struct Case {
    const char* before;  // global options
    const char* options;
    const char* says;  // the option and what it allows
  } cases[] = {
      {"", "--speed 0%", "--speed: it takes a percentage above 0"},
      {"", "--speed fast", "--speed: it takes a percentage above 0"},
      {"", "--drop-every 1", "--drop-every: it takes a whole number from 2"},
      {"", "--delay 70000", "--delay: it takes a delay from 0 to 65535"},
      {"", "--frames 3-1", "--frames: it takes A-B"},
      {"", "--frames 2-5", "--frames 2-5 is outside the animation: it has 5 frames"},
      {"", "--frames 1-3 --frames 3", "--frames 3 is outside the animation: it has 3 frames"},
      {"", "--resize 0x0", "--resize: it takes P% (above 0), WxH"},
      {"", "--resize 70000x10", "--resize: it takes P%"},
      {"", "--resize 0%", "--resize: it takes P%"},
      {"", "--resize 65535x", "--resize 65535x asks for 65535x21845, past the size limits"},
      {"--max-memory 64K", "--resize 300x100", "--resize 300x100 asks for 300x100, past the size"},
      {"", "--colors 1", "--colors takes a number from 2 to 256"},
      {"", "--dither fancy", "--dither takes none, floyd-steinberg or ordered"},
      {"", "--reverse=yes", "--reverse takes no value"},
  };
  std::string text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(
        RunCommand(cli + " " + c.before + " edit '" + in + "' '" + out + "' " + c.options + " 2>&1",
                   &text),
        2);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_NE(text.find("usage: torvane-cli edit"), std::string::npos) << text;
    // The cases share one output path, so a file written by one of them would fail the later ones
    // as well.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}
