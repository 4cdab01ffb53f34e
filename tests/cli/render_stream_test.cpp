// SPDX-License-Identifier: GPL-3.0-or-later
// render's streaming formats, its limits and its independence of the thread count.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "anim/torture_gif.h"
#include "model/doc_fixtures.h"
#include "support/test_support.h"

namespace {

using testsupport::Bytes;
using testsupport::TempDir;

int Cli(const std::string& args, std::string* out = nullptr) {
  return testsupport::RunCommand(std::string(TORVANE_CLI_PATH) + " " + args + " 2>&1", out);
}

// A long animation of small frames over a 200 x 150 screen: 1500 frames whose decoded images
// alone would take 45 MB if they were all held.
Bytes LongGif() {
  auto b = giffixture::Header(200, 150, 1);
  giffixture::Image im;
  im.width = 200;
  im.height = 150;
  im.pixels = giffixture::Pixels(200, 150, [](int x, int y) { return (x / 8 + y / 8) % 4; });
  for (int i = 0; i < 1500; ++i) {
    im.left = 0;
    giffixture::AddImage(b, im);
  }
  b.u8(0x3B);
  return b.take();
}

TEST(RenderStream, RawOutputIsTheSameForAnyThreadCount) {
  TempDir dir;
  const std::string in = dir.file("t.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(in, torture::Gif()));
  std::string one, eight, file;
  ASSERT_EQ(Cli("--threads 1 render " + in + " - --format raw", &one), 0);
  ASSERT_EQ(Cli("render " + in + " - --format raw --threads 8", &eight), 0);
  EXPECT_EQ(one.size(), 60u * 24 * 16 * 4);
  EXPECT_TRUE(one == eight);
  // The same stream into a folder, and from standard input.
  ASSERT_EQ(Cli("render " + in + " " + dir.file("raw") + " --format raw", &file), 0);
  EXPECT_EQ(file.substr(0, 19), "frame 1 delay 0\nfra");
  EXPECT_TRUE(testsupport::ReadFileBytes(dir.file("raw/frames.rgba")) ==
              Bytes(one.begin(), one.end()));
  std::string piped;
  ASSERT_EQ(Cli("render - - --format raw < " + in, &piped), 0);
  EXPECT_TRUE(piped == one);
}

// PNG frames are encoded on the pool and written in order: the same files and listing for any
// thread count.
TEST(RenderStream, PngFramesAreTheSameForAnyThreadCount) {
  TempDir dir;
  const std::string in = dir.file("t.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(in, torture::Gif(40)));
  std::string one, eight;
  ASSERT_EQ(Cli("--threads 1 render " + in + " " + dir.file("one") + " --format png", &one), 0);
  ASSERT_EQ(Cli("--threads 8 render " + in + " " + dir.file("eight") + " --format png", &eight), 0);
  EXPECT_EQ(one, eight);
  EXPECT_NE(one.find("frame001.png delay"), std::string::npos);
  EXPECT_NE(one.find("frame040.png delay"), std::string::npos);
  for (int i = 1; i <= 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame%03d.png", i);
    const Bytes a = testsupport::ReadFileBytes(dir.file("one") + name);
    ASSERT_FALSE(a.empty()) << name;
    EXPECT_TRUE(a == testsupport::ReadFileBytes(dir.file("eight") + name)) << name;
  }
}

// Frames are decoded, composed and written one by one: a budget far below what all frames
// would take is enough.
TEST(RenderStream, ALongAnimationRendersUnderASmallBudget) {
  TempDir dir;
  const std::string in = dir.file("long.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(in, LongGif()));
  std::string out;
  EXPECT_EQ(
      Cli("--max-memory 8M --threads 4 render " + in + " " + dir.file("o") + " --format raw", &out),
      0)
      << out;
  EXPECT_EQ(std::filesystem::file_size(dir.file("o/frames.rgba")), 1500ull * 200 * 150 * 4);
}

TEST(RenderStream, FormatsAndLimits) {
  TempDir dir;
  const std::string in = dir.file("t.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(in, torture::Gif(12)));
  std::string out;
  ASSERT_EQ(Cli("render " + in + " " + dir.file("png") + " --format png", &out), 0) << out;
  const Bytes png = testsupport::ReadFileBytes(dir.file("png/frame012.png"));
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_NE(out.find("frame012.png delay 3"), std::string::npos);

  EXPECT_EQ(Cli("render " + in + " " + dir.file("few") + " --max-files 11", &out), 1);
  EXPECT_NE(out.find("--max-files"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("few/frame001.bmp")));
  EXPECT_EQ(Cli("render " + in + " " + dir.file("ok") + " --max-files 12", &out), 0);

  for (const char* bad :
       {"- --format bmp", "- --format png", "o --format gif", "o --max-files 0", "o --max-files x"})
    EXPECT_EQ(Cli("render " + in + " " + bad, &out), 2) << bad;
  EXPECT_EQ(Cli("--threads 0 info " + in, &out), 2);
  EXPECT_EQ(Cli("info " + in + " --threads", &out), 2);
}

}  // namespace
