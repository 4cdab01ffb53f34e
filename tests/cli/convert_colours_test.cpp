// SPDX-License-Identifier: GPL-3.0-or-later
// convert's colour choices on animations whose frames carry their own tables: the colour count
// per frame, the shared table weighted by show time, and transparency kept through both.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gif/gif_fixture.h"
#include "gif/gif_reader.h"
#include "platform/memory/global_memory.h"
#include "platform/wintypes.h"
#include "support/test_support.h"

namespace {

using testsupport::Bytes;
using testsupport::TempDir;

// Builds small 8 x 8 GIF animations in memory, runs the convert command on them and measures how
// far the colours moved. Frames pass through Animation into a temporary file, Cli runs the command
// and hands back its exit status, and Decode turns the result into top-down indices with a
// 256-entry table. Error and the tests then hold those against the source frames, which stay the
// reference throughout.
int Cli(const std::string& args) {
  std::string ignored;
  return testsupport::RunCommand(std::string(TORVANE_CLI_PATH) + " " + args + " 2>&1", &ignored);
}

// The pixels index the frame's own table. A transIndex below 0 means that the frame has no
// transparency.
struct Frame {
  std::vector<std::uint32_t> table;  // 0x00RRGGBB, 16 entries
  int delay = 10;
  int transIndex = -1;
  Bytes pixels;  // 8 x 8
};

Bytes Animation(const std::vector<Frame>& frames) {
  auto b = giffixture::Header(8, 8, -1);
  for (const Frame& f : frames) {
    // The index is a byte in the file, so a frame without transparency writes 0 with the flag off
    // instead of -1.
    giffixture::Gce(b, 0, f.delay, f.transIndex < 0 ? 0 : f.transIndex, f.transIndex >= 0);
    // The flags 0x80 | 3 announce a local table of 2^(3+1) = 16 entries, so exactly 16 colours
    // must follow or the reader takes pixel data for colours.
    b.u8(0x2C).u16(0).u16(0).u16(8).u16(8).u8(0x80 | 3);
    for (std::uint32_t c : f.table)
      b.u8({std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    // The code size 4 covers indices 0 to 15 and has to equal the one given to the encoder.
    b.u8(4).bytes(giffixture::SubBlocks(giffixture::LzwEncode(f.pixels, 4)));
  }
  b.u8(0x3B);
  return b.take();
}

// Sixteen shades of one channel, from 40 to 40 + 13 * 15 = 235. They fit in a byte, so nothing
// spills into the next channel, and ramps with different shifts share no colour.
std::vector<std::uint32_t> Shades(int shift) {
  std::vector<std::uint32_t> t;
  for (int i = 0; i < 16; ++i) t.push_back(std::uint32_t(40 + 13 * i) << shift);
  return t;
}

struct Decoded {
  std::vector<std::uint32_t> table;  // 256 entries
  Bytes indices;                     // top row first
  int transIndex;
  std::uint32_t Colour(int i) const { return table[indices[static_cast<std::size_t>(i)]]; }
};

// An unreadable file gives an empty vector, so callers check the size before they index it.
std::vector<Decoded> Decode(const std::string& path) {
  GIFREADRESULT gif;
  std::vector<Decoded> out;
  if (!ReadGifFile(path, &gif)) return out;
  for (const GIFREADIMAGE& im : gif.images) {
    CGlobalLock lock(im.hDIB);
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    const auto* q = reinterpret_cast<const RGBQUAD*>(lock.as<BYTE>() + bi->biSize);
    Decoded d;
    for (int i = 0; i < 256; ++i)
      d.table.push_back((std::uint32_t{q[i].rgbRed} << 16) | (q[i].rgbGreen << 8) | q[i].rgbBlue);
    // The pixels follow 256 table entries of 4 bytes each, 1024 bytes in all.
    const BYTE* rows = lock.as<BYTE>() + bi->biSize + 1024;
    // Rows are padded to a multiple of 4: a width of 5 takes 8 bytes.
    const int stride = (bi->biWidth + 3) & ~3;
    for (int y = bi->biHeight - 1; y >= 0; --y)
      for (int x = 0; x < bi->biWidth; ++x) d.indices.push_back(rows[y * stride + x]);
    d.transIndex = im.nTransIndex;
    out.push_back(d);
  }
  return out;
}

// Summed squared error of a frame's opaque pixels against the colours they were given.
double Error(const Frame& in, const Decoded& out) {
  double e = 0;
  for (int i = 0; i < 64; ++i) {
    // With transIndex -1 no pixel byte matches, so every pixel counts.
    if (in.pixels[static_cast<std::size_t>(i)] == in.transIndex) continue;
    const std::uint32_t want = in.table[in.pixels[static_cast<std::size_t>(i)]],
                        got = out.Colour(i);
    for (int s = 0; s < 24; s += 8) {
      // Converting before subtracting keeps a darker wanted colour from wrapping round as
      // unsigned.
      const double d = double((want >> s) & 255) - double((got >> s) & 255);
      e += d * d;
    }
  }
  return e;
}

// Row 0 holds indices 0 to 7 and row 4 holds 8 to 15, so all sixteen colours are in use.
const Bytes kRamp = giffixture::Pixels(8, 8, [](int x, int y) { return (x + 2 * y) % 16; });

}  // namespace

TEST(ConvertColours, SharedTableFavoursTheFrameShownLonger) {
  TempDir dir;
  const std::vector<Frame> frames = {{Shades(16), 10, -1, kRamp}, {Shades(0), 200, -1, kRamp}};
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.gif"), Animation(frames)));
  ASSERT_EQ(Cli("convert --shared-palette --colors 8 -o " + dir.file("out.gif") + " " +
                dir.file("in.gif")),
            0);
  const std::vector<Decoded> out = Decode(dir.file("out.gif"));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].table, out[1].table);
  // Counts the colours that pixels show, since the decoded table has 256 entries whatever convert
  // chose.
  std::set<std::uint32_t> used;
  for (const Decoded& d : out)
    for (int i = 0; i < 64; ++i) used.insert(d.Colour(i));
  EXPECT_LE(used.size(), 8u);
  // The blue frame is on screen twenty times as long: it gets most of the entries.
  EXPECT_LT(Error(frames[1], out[1]) * 4, Error(frames[0], out[0]));

  // Room for every colour: all 32 are kept exactly, in one table.
  ASSERT_EQ(Cli("convert --shared-palette -o " + dir.file("all.gif") + " " + dir.file("in.gif")),
            0);
  const std::vector<Decoded> all = Decode(dir.file("all.gif"));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].table, all[1].table);
  // Squared errors cannot cancel out, so a sum of zero means that both frames are exact.
  EXPECT_EQ(Error(frames[0], all[0]) + Error(frames[1], all[1]), 0.0);
}

TEST(ConvertColours, ColourCountPerFrameKeepsTransparency) {
  TempDir dir;
  // Index 5 is transparent in the first frame; the second has none.
  Bytes holes = kRamp;
  const std::vector<Frame> frames = {{Shades(8), 10, 5, holes}, {Shades(0), 10, -1, kRamp}};
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.gif"), Animation(frames)));
  for (const char* args : {"--colors 4", "--colors 4 --dither floyd-steinberg",
                           "--colors 4 --shared-palette --dither ordered"}) {
    ASSERT_EQ(Cli(std::string("convert ") + args + " -o " + dir.file("out.gif") + " " +
                  dir.file("in.gif")),
              0)
        << args;
    const std::vector<Decoded> out = Decode(dir.file("out.gif"));
    ASSERT_EQ(out.size(), 2u) << args;
    ASSERT_GE(out[0].transIndex, 0) << args;
    EXPECT_LT(out[1].transIndex, 0) << args;
    for (int f = 0; f < 2; ++f) {
      std::set<int> opaque;
      for (int i = 0; i < 64; ++i) {
        const bool wasTransparent = f == 0 && kRamp[static_cast<std::size_t>(i)] == 5;
        // A negative transIndex never equals a byte, so the second frame must come out with no
        // transparent pixel.
        const bool isTransparent = out[f].indices[static_cast<std::size_t>(i)] == out[f].transIndex;
        EXPECT_EQ(isTransparent, wasTransparent) << args << " frame " << f << " pixel " << i;
        if (!isTransparent) opaque.insert(out[f].indices[static_cast<std::size_t>(i)]);
      }
      // The transparent entry counts towards the four, which leaves the first frame three opaque
      // colours at most.
      EXPECT_LE(opaque.size() + (out[f].transIndex >= 0 ? 1u : 0u), 4u) << args;
      if (out[f].transIndex < 0) continue;
      // A player that decides transparency by colour would also hide opaque pixels of the same
      // colour.
      for (int o : opaque)
        EXPECT_NE(out[f].table[static_cast<std::size_t>(o)],
                  out[f].table[static_cast<std::size_t>(out[f].transIndex)])
            << "an opaque entry has the transparent entry's colour";
    }
  }
}
