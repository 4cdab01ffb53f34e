// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-cli render and convert, end to end.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gif/gif_reader.h"
#include "model/doc_fixtures.h"
#include "platform/memory/global_memory.h"
#include "support/test_support.h"

namespace {

using testsupport::Bytes;
using testsupport::RunCommand;
using testsupport::TempDir;

// Runs render and convert as a user would and checks the files they write against independent
// decoding. For render, ExpectedFrames composes every frame from the images that ReadGifFile
// returns, and ReadBmp24 loads the bitmaps to compare with it. For convert, the output is read
// back as a GIF and ReadDib8 unpacks its images, so that colours are compared and not table
// positions. The corpus tests skip themselves when there are no files. Cli throws standard error
// away, so the text it returns is standard output alone.
int Cli(const std::string& args, std::string* out = nullptr) {
  return RunCommand(std::string(TORVANE_CLI_PATH) + " " + args + " 2>/dev/null", out);
}

// Lets the shell take a path with spaces as one word. The text must not hold a single quote
// itself, which would end the word early.
std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

// 0x00RRGGBB pixels of a 24-bit BMP file, top row first; empty when it is not one.
std::vector<std::uint32_t> ReadBmp24(const std::string& path, int* w, int* h) {
  Bytes b = testsupport::ReadFileBytes(path);
  auto u32 = [&](std::size_t at) {
    // Put together from single bytes, lowest first, so the result does not depend on the byte
    // order of the machine.
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
  };
  // The size test comes first because the others index into the data. On this return w and h keep
  // the caller's values.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return {};
  *w = static_cast<int>(u32(18));
  *h = static_cast<int>(u32(22));
  // Rows are padded to a multiple of 4 bytes: 5 pixels are 15 bytes and take 16.
  std::size_t off = u32(10), row = (std::size_t(*w) * 3 + 3) & ~std::size_t(3);
  if (b.size() < off + row * *h) return {};
  std::vector<std::uint32_t> px;
  for (int y = 0; y < *h; ++y) {
    // The file stores the bottom row first, so output row 0 comes from the last stored row. Each
    // pixel is blue, green, red.
    const std::uint8_t* r = &b[off + row * (*h - 1 - y)];
    for (int x = 0; x < *w; ++x)
      px.push_back(std::uint32_t(r[3 * x + 2]) << 16 | std::uint32_t(r[3 * x + 1]) << 8 | r[3 * x]);
  }
  return px;
}

struct Image8 {
  int w = 0, h = 0;
  std::vector<std::uint32_t> table;  // 0x00RRGGBB
  std::vector<std::uint8_t> px;      // top row first
};

// Expects an 8-bit image with a full table of 256 entries, since the pixels are looked for right
// behind that many.
Image8 ReadDib8(HDIB hDIB) {
  Image8 im;
  CGlobalLock lock(hDIB);
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  im.w = bi->biWidth;
  im.h = bi->biHeight;
  const auto* rgb = reinterpret_cast<const RGBQUAD*>(lock.as<BYTE>() + bi->biSize);
  for (int i = 0; i < 256; ++i)
    im.table.push_back(std::uint32_t(rgb[i].rgbRed) << 16 | std::uint32_t(rgb[i].rgbGreen) << 8 |
                       rgb[i].rgbBlue);
  const BYTE* bits = lock.as<BYTE>() + bi->biSize + 256 * sizeof(RGBQUAD);
  std::size_t row = (std::size_t(im.w) + 3) & ~std::size_t(3);
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) im.px.push_back(bits[row * (im.h - 1 - y) + x]);
  return im;
}

// What the preview shows after each frame, composed straight from the decoded images by the
// playback rules: frame 0 starts from the background, transparency goes by colour, disposal 2
// clears the frame's rectangle, 3 and above restore, the rest keep.
std::vector<std::vector<std::uint32_t>> ExpectedFrames(const GIFREADRESULT& gif, std::uint32_t bg) {
  const int W = gif.nScreenWidth, H = gif.nScreenHeight;
  std::vector<std::uint32_t> canvas(std::size_t(W) * H, bg);
  std::vector<std::vector<std::uint32_t>> shown;
  for (std::size_t i = 0; i < gif.images.size(); ++i) {
    const GIFREADIMAGE& g = gif.images[i];
    Image8 im = ReadDib8(g.hDIB);
    if (i == 0) canvas.assign(canvas.size(), bg);
    // Drawing goes to a copy, so canvas still holds the picture from before this frame. Restoring
    // for disposal 3 and above then means leaving canvas alone.
    std::vector<std::uint32_t> work = canvas;
    for (int y = 0; y < im.h; ++y)
      for (int x = 0; x < im.w; ++x) {
        int cx = g.nLeft + x, cy = g.nTop + y;
        // Frames may reach past the screen; the parts outside are dropped.
        if (cx < 0 || cy < 0 || cx >= W || cy >= H) continue;
        std::uint32_t c = im.table[im.px[std::size_t(y) * im.w + x]];
        // Compares colours and not indices, so a second entry with the transparent colour is
        // see-through as well.
        if (g.nTransIndex >= 0 && c == im.table[g.nTransIndex]) continue;
        work[std::size_t(cy) * W + cx] = c;
      }
    // Taken before the disposal, which changes only what the next frame is drawn on.
    shown.push_back(work);
    if (g.nDisposal <= 1) {
      canvas = work;
    } else if (g.nDisposal == 2) {
      // Clipped to the screen: a frame at left 3, 4 wide on a screen 5 wide, clears columns 3 and
      // 4.
      for (int y = std::max(g.nTop, 0); y < std::min(g.nTop + im.h, H); ++y)
        for (int x = std::max(g.nLeft, 0); x < std::min(g.nLeft + im.w, W); ++x)
          canvas[std::size_t(y) * W + x] = bg;
    }
  }
  return shown;
}

TEST(RenderCommandTest, CorpusAnimationsFollowTheCompositionRules) {
  std::vector<std::filesystem::path> files = testsupport::CorpusFiles("gif", "gif");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int checked = 0;
  for (const auto& file : files) {
    GIFREADRESULT gif;
    // Still images and large animations are left out to keep the run short. The product is taken
    // in 64 bits because 65535 x 65535 does not fit in 32.
    if (!ReadGifFile(file.string(), &gif) || gif.images.size() < 2 || gif.nScreenWidth <= 0 ||
        gif.nScreenHeight <= 0 || std::int64_t(gif.nScreenWidth) * gif.nScreenHeight > 400000 ||
        gif.images.size() > 64)
      continue;
    TempDir dir;
    std::string out;
    ASSERT_EQ(Cli("render " + Quote(file.string()) + " " + Quote(dir.path().string()) +
                      " --background 102030",
                  &out),
              0)
        << file;
    auto expected = ExpectedFrames(gif, 0x102030);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      char name[32];
      // Output files are numbered from 1, so frame i of the vector is file i + 1.
      std::snprintf(name, sizeof name, "frame%03zu.bmp", i + 1);
      int w = 0, h = 0;
      auto got = ReadBmp24(dir.file(name), &w, &h);
      // A file that is missing or not a 24-bit bitmap leaves w at 0 and stops the test here,
      // before any pixel is compared.
      ASSERT_EQ(w, gif.nScreenWidth) << file << " " << name;
      ASSERT_EQ(h, gif.nScreenHeight) << file << " " << name;
      std::size_t bad = 0;
      // Counts the differences so that a bad frame gives one message instead of one per pixel.
      for (std::size_t p = 0; p < got.size(); ++p) bad += got[p] != expected[i][p];
      EXPECT_EQ(bad, 0u) << file << " " << name << " pixels differ";
      char line[64];
      // The newline is part of the search, so that "delay 1" is not found inside "delay 10".
      std::snprintf(line, sizeof line, "%s delay %d\n", name, gif.images[i].nDelay);
      EXPECT_NE(out.find(line), std::string::npos) << file << " " << line;
    }
    char next[32];
    // One past the last number: render must not write more files than there are frames.
    std::snprintf(next, sizeof next, "frame%03zu.bmp", expected.size() + 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file(next))) << file;
    ++checked;
  }
  // Fails when the filter above passed over the whole corpus, which would otherwise look like
  // success.
  EXPECT_GT(checked, 0);
}

TEST(RenderCommandTest, DefaultBackgroundAndErrors) {
  TempDir dir;
  std::string in = dir.file("in.gif");
  // One 1x1 frame in the corner of a 2x1 screen: the rest shows the background.
  ASSERT_TRUE(testsupport::WriteFileBytes(in, fixtures::MakeGif(2, 1, -1, {{}})));
  ASSERT_EQ(Cli("render " + Quote(in) + " " + Quote(dir.file("out"))), 0);
  int w = 0, h = 0;
  EXPECT_EQ(ReadBmp24(dir.file("out/frame001.bmp"), &w, &h),
            (std::vector<std::uint32_t>{0x000000, 0xC0C0C0}));

  // A file that cannot be read exits with 1, a missing argument with 2.
  EXPECT_EQ(Cli("render " + Quote(dir.file("missing.gif")) + " " + Quote(dir.file("o"))), 1);
  EXPECT_EQ(Cli("render " + Quote(in)), 2);
  // Six hex digits and nothing else: strtoul alone would take signs, spaces and "0x".
  for (const char* bad : {"12345", "GG0000", "-00001", "+FFFFF", "' FFFFF'", "0x00FF"})
    EXPECT_EQ(Cli("render " + Quote(in) + " " + Quote(dir.file("o")) + " --background " + bad), 2)
        << bad;
}

TEST(ConvertCommandTest, InputsJoinInOrderOnTheLargestCanvas) {
  TempDir dir;
  std::string gif = dir.file("a.gif"), bmp = dir.file("b.bmp"), out = dir.file("out.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(gif, fixtures::MakeGif(3, 2, 0, {{}, {}})));
  ASSERT_TRUE(testsupport::WriteFileBytes(bmp, fixtures::MakeBmp(5, 1, 24, 0x00FF00)));

  struct Case {
    std::string options;
    // The count as read back: 0 repeats forever, -1 stands for no looping.
    int loop;
    int delay;  // -1: as read
  };
  for (const Case& c : {Case{"", -1, -1}, Case{"--delay 7 --loop 2", 2, 7},
                        Case{"--loop forever", 0, -1}, Case{"--loop none --delay 0", -1, 0}}) {
    // Without this, a run that wrote nothing could pass on the file from the case before.
    std::filesystem::remove(out);
    ASSERT_EQ(
        Cli("convert " + c.options + " -o " + Quote(out) + " " + Quote(gif) + " " + Quote(bmp)), 0)
        << c.options;
    GIFREADRESULT back;
    ASSERT_TRUE(ReadGifFile(out, &back)) << c.options;
    ASSERT_EQ(back.images.size(), 3u);
    // The canvas takes the larger of each side on its own: 3 x 2 and 5 x 1 give 5 x 2, a size that
    // neither input has.
    EXPECT_EQ(back.nScreenWidth, 5);
    EXPECT_EQ(back.nScreenHeight, 2);
    EXPECT_EQ(back.nLoopCount, c.loop) << c.options;
    EXPECT_EQ(back.images[2].nDelay, c.delay < 0 ? 1 : c.delay) << c.options;  // BMP frames: 1
    EXPECT_EQ(back.images[0].nDelay, c.delay < 0 ? 0 : c.delay) << c.options;
    Image8 last = ReadDib8(back.images[2].hDIB);
    EXPECT_EQ(last.w, 5);
    // Looks the colour up through the table, since the position of green in it is up to convert.
    EXPECT_EQ(last.table[last.px[0]], 0x00FF00u);
  }

  std::filesystem::remove(out);
  // The 24-bit bitmap would need its colours reduced to fit a GIF, so forbidding that makes the
  // command fail.
  EXPECT_EQ(Cli("convert --no-reduce -o " + Quote(out) + " " + Quote(gif) + " " + Quote(bmp)), 1);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(Cli("convert -o " + Quote(out)), 2);
  EXPECT_EQ(Cli("convert " + Quote(gif)), 2);
  EXPECT_EQ(Cli("convert --loop -3 -o " + Quote(out) + " " + Quote(gif)), 2);
  EXPECT_EQ(Cli("convert --delay x -o " + Quote(out) + " " + Quote(gif)), 2);
  EXPECT_EQ(Cli("convert -o " + Quote(out) + " " + Quote(dir.file("missing.gif"))), 1);
}

TEST(ConvertCommandTest, CorpusAnimationsKeepTheirFrames) {
  std::vector<std::filesystem::path> files = testsupport::CorpusFiles("gif", "gif");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int checked = 0;
  for (const auto& file : files) {
    GIFREADRESULT in;
    if (!ReadGifFile(file.string(), &in) || in.images.size() < 2 || in.nScreenWidth <= 0 ||
        in.nScreenHeight <= 0 || std::int64_t(in.nScreenWidth) * in.nScreenHeight > 400000)
      continue;
    // Frames outside the canvas would be written as they are; their fate is the writer's.
    bool inside = true;
    for (const GIFREADIMAGE& im : in.images) {
      Image8 x = ReadDib8(im.hDIB);
      inside = inside && im.nLeft >= 0 && im.nTop >= 0 && im.nLeft + x.w <= in.nScreenWidth &&
               im.nTop + x.h <= in.nScreenHeight;
    }
    if (!inside) continue;
    TempDir dir;
    std::string out = dir.file("out.gif");
    ASSERT_EQ(Cli("convert -o " + Quote(out) + " " + Quote(file.string())), 0) << file;
    GIFREADRESULT back;
    ASSERT_TRUE(ReadGifFile(out, &back)) << file;
    // Asserted, because the loop below indexes both lists with the same number.
    ASSERT_EQ(back.images.size(), in.images.size()) << file;
    EXPECT_EQ(back.nScreenWidth, in.nScreenWidth) << file;
    EXPECT_EQ(back.nScreenHeight, in.nScreenHeight) << file;
    for (std::size_t i = 0; i < in.images.size(); ++i) {
      const GIFREADIMAGE &a = in.images[i], &b = back.images[i];
      EXPECT_EQ(b.nDelay, a.nDelay) << file << " " << i;
      EXPECT_EQ(b.nDisposal, a.nDisposal) << file << " " << i;
      EXPECT_EQ(b.nLeft, a.nLeft) << file << " " << i;
      EXPECT_EQ(b.nTop, a.nTop) << file << " " << i;
      Image8 x = ReadDib8(a.hDIB), y = ReadDib8(b.hDIB);
      // Equal sizes are needed before the pixel loop, which walks both images with one index.
      ASSERT_EQ(x.w, y.w) << file << " " << i;
      ASSERT_EQ(x.h, y.h) << file << " " << i;
      std::size_t bad = 0;
      // Convert may reorder a table, so the indices can differ while the colours have to match.
      for (std::size_t p = 0; p < x.px.size(); ++p) bad += x.table[x.px[p]] != y.table[y.px[p]];
      EXPECT_EQ(bad, 0u) << file << " " << i << " colours differ";
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
