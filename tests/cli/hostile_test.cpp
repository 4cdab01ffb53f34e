// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-cli against small hostile files: huge claims are refused as too large before
// anything big is allocated or written, FIFOs never block, and damaged images that the
// editor shows can be converted and saved.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "gif/gif_fixture.h"
#include "image/dib.h"
#include "image/dib_fixtures.h"
#include "support/test_support.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using dibfixtures::BmpFile;
using testsupport::Bytes;
using testsupport::TempDir;

// Exit status; *err gets what the command printed on both streams.
int Cli(const std::string& args, std::string* err) {
  return testsupport::RunCommand(std::string(TORVANE_CLI_PATH) + " " + args + " 2>&1", err);
}

// Three 1 x 1 frames on a 16384 x 16384 screen: 65 bytes that render to 2.4 GB of frames.
Bytes HugeScreenGif() {
  auto b = giffixture::Header(16384, 16384, 1);
  for (int i = 0; i < 3; ++i) {
    giffixture::Image im;
    im.left = im.top = i;
    im.pixels = {1};
    giffixture::AddImage(b, im);
  }
  b.u8(0x3B);
  return b.take();
}

std::size_t EntryCount(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST(CliHostile, HugeClaimsAreRefusedAsTooLargeWithNothingWritten) {
  TempDir dir;
  // 54 bytes claiming 16384 x 16384 x 32 bits: reading costs nothing, a small budget refuses it.
  ASSERT_TRUE(testsupport::WriteFileBytes(
      dir.file("claim.bmp"), BmpFile({.width = 16384, .height = 16384, .bitCount = 32})));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("screen.gif"), HugeScreenGif()));
  std::filesystem::create_directory(dir.path() / "out");
  const std::string out = dir.file("out");
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"--max-memory 64M to8bit " + dir.file("claim.bmp") + " " + out + "/o.bmp",
       "image too large"},
      {"--max-memory 64M convert -o " + out + "/o.gif " + dir.file("claim.bmp"), "image too large"},
      {"render " + dir.file("screen.gif") + " " + out, "image too large"},
      // Within a larger budget the frames still need more disk than allowed.
      {"--max-memory 8G render " + dir.file("screen.gif") + " " + out + " --max-output 1G",
       "--max-output"},
      // The budget in the unit that shows it (it once read "1 MiB", rounded up from 1 KiB).
      {"--max-memory 1K info " + dir.file("claim.bmp"), "more than the memory budget of 1.0 KiB"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(Cli(c.args, &err), 1) << c.args;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.args << "\n" << err;
    EXPECT_EQ(EntryCount(out), 0u) << c.args;
  }
  std::string info;
  EXPECT_EQ(Cli("info " + dir.file("claim.bmp"), &info), 0) << info;
  EXPECT_EQ(Cli("--max-memory 12X info " + dir.file("claim.bmp"), &info), 2);
}

TEST(CliHostile, NoCommandBlocksOnAFifo) {
  TempDir dir;
  const std::string fifo = dir.file("x.gif");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("x.bmp").c_str(), 0600), 0);
  for (const std::string& args :
       {"info " + fifo, "info " + dir.file("x.bmp"), "regif " + fifo + " " + dir.file("o.gif"),
        "render " + fifo + " " + dir.file("out"), "convert -o " + dir.file("o.gif") + " " + fifo,
        "to8bit " + dir.file("x.bmp") + " " + dir.file("o.bmp")}) {
    std::string err;
    EXPECT_EQ(Cli(args, &err), 1) << args;
  }
}

TEST(CliHostile, ATruncatedRunLengthImageConvertsToWhatIsShown) {
  TempDir dir;
  // 4 x 2 RLE8: a run of two 7s on the bottom row, then the stream stops.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("cut.bmp"),
                                          BmpFile({.width = 4,
                                                   .height = 2,
                                                   .compression = 1,
                                                   .clrUsed = 8,
                                                   .table = {0, 0xFF0000, 0, 0, 0, 0, 0, 0x00FF00},
                                                   .pixels = {2, 7}})));
  std::string err;
  ASSERT_EQ(Cli("to8bit " + dir.file("cut.bmp") + " " + dir.file("o.bmp"), &err), 0) << err;
  CFile f;
  ASSERT_TRUE(f.Open(dir.file("o.bmp"), CFile::modeRead));
  HDIB h = ReadDIBFile(f, nullptr);
  ASSERT_NE(h, nullptr);
  BYTE v;
  const BYTE expected[2][4] = {{0, 0, 0, 0}, {7, 7, 0, 0}};  // top row first
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_TRUE(GetDIBPixel(h, y, x, &v));
      EXPECT_EQ(v, expected[y][x]) << x << "," << y;
    }
  GlobalFree(h);
  ASSERT_EQ(Cli("convert -o " + dir.file("o.gif") + " " + dir.file("cut.bmp"), &err), 0) << err;
}
