// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib_transform.h"

#include <gtest/gtest.h>

#include <string>

#include "image/dib.h"
#include "image/dib_fixtures.h"

// Fixtures name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using dibfixtures::Bytes;
using dibfixtures::DibSpec;
using dibfixtures::PackedDib;
using dibfixtures::ToHdib;

// The pixel values of an image row by row, top first, '|' between rows, as hex digits (1, 4
// and 8 bits) read straight from the block.
std::string Values(HDIB h) {
  CGlobalLock lock(h);
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  const BYTE* pixels = lock.as<BYTE>() + DIBPixelOffset(bi);
  // The padded row length, needed to step between rows; three 4-bit pixels fill two bytes but
  // occupy four.
  const std::size_t row = static_cast<std::size_t>(DibRowBytes(bi->biWidth, bi->biBitCount));
  std::string s;
  for (int y = 0; y < bi->biHeight; ++y) {
    if (y) s += '|';
    // Rows are stored bottom up, so row 0 of the picture is the last one in memory. This relies on
    // a positive height.
    const BYTE* r = pixels + row * static_cast<std::size_t>(bi->biHeight - 1 - y);
    for (int x = 0; x < bi->biWidth; ++x) {
      // At 4 bits an even column is the high half of its byte; at 1 bit the leftmost pixel is the
      // highest bit.
      unsigned v = bi->biBitCount == 8   ? r[x]
                   : bi->biBitCount == 4 ? ((x & 1) ? r[x / 2] & 15u : r[x / 2] >> 4)
                                         : (r[x / 8] >> (7 - x % 8)) & 1u;
      // One digit shows only the low four bits, so fixtures keep their indices below 16.
      s += "0123456789abcdef"[v & 15];
    }
  }
  return s;
}

// Table entries 3 and 7 share one colour, as do 0 and 1: matching colours back to indices
// would put every pixel of 7 on 3 and every pixel of 1 on 0.
std::vector<std::uint32_t> SharedColours(int n) {
  // Needs n of at least 8, because entry 7 is overwritten below.
  std::vector<std::uint32_t> t;
  for (int i = 0; i < n; ++i) t.push_back(0x00101010u * static_cast<std::uint32_t>(i));
  t[7] = t[3];
  t[1] = t[0];
  return t;
}

struct Case {
  const char* name;
  // RotateDIB and FlipDIB share this signature, so one table drives both.
  HDIB (*op)(int, HDIB);
  // The angle for RotateDIB; for FlipDIB, 0 swaps the rows and 1 mirrors each row.
  int arg;
  // The expected result in the form that Values returns.
  const char* picture;
};

// Source 3 × 2, "731|456" (row 0 on top).
const Case kCases[] = {
    {"rotate 90", RotateDIB, 90, "47|53|61"},   {"rotate 180", RotateDIB, 180, "654|137"},
    {"rotate 270", RotateDIB, 270, "16|35|74"}, {"flip vertical", FlipDIB, 0, "456|731"},
    {"mirror", FlipDIB, 1, "137|654"},
};

TEST(DibTransform, EveryPixelKeepsItsOwnIndexAtEachDepth) {
  struct Depth {
    WORD bits;
    Bytes pixels;  // bottom row "456" first
  };
  // Both depths hold the same picture. At 4 bits the row 4 5 6 packs into 0x45 0x60 and is then
  // padded to four bytes.
  const Depth depths[] = {
      {8, {4, 5, 6, 0, 7, 3, 1, 0}},
      {4, {0x45, 0x60, 0, 0, 0x73, 0x10, 0, 0}},
  };
  for (const Depth& d : depths) {
    HDIB src = ToHdib(PackedDib({.width = 3,
                                 .height = 2,
                                 .bitCount = d.bits,
                                 .clrUsed = 8,
                                 .table = SharedColours(8),
                                 .pixels = d.pixels}));
    // Confirms the fixture and Values agree before a transform is judged by them.
    ASSERT_EQ(Values(src), "731|456");
    for (const Case& c : kCases) {
      // The same source serves all the cases, so an operation must return a new block and leave
      // its input unchanged. A clockwise quarter turn reads each column from the bottom up: the
      // first, 7 over 4, becomes the row 47.
      HDIB out = c.op(c.arg, src);
      ASSERT_NE(out, nullptr) << c.name;
      EXPECT_EQ(Values(out), c.picture) << c.name << " at " << d.bits << " bits";
      {
        CGlobalLock lock(out);
        const auto* bi = lock.as<BITMAPINFOHEADER>();
        EXPECT_EQ(bi->biBitCount, d.bits);
        EXPECT_EQ(bi->biClrUsed, 8u) << "the table keeps its length";
        const auto* table = reinterpret_cast<const std::uint32_t*>(bi + 1);
        // The duplicate colours must survive as well; merging them would shift the meaning of the
        // indices.
        EXPECT_EQ(std::vector<std::uint32_t>(table, table + 8), SharedColours(8)) << c.name;
      }
      GlobalFree(out);
    }
    GlobalFree(src);
  }
}

TEST(DibTransform, OneBitRowsAndRle8ComeBackUncompressed) {
  // 9 × 1 at one bit: the row crosses a byte boundary.
  HDIB mono = ToHdib(PackedDib({.width = 9,
                                .height = 1,
                                .bitCount = 1,
                                .table = {0, 0xFFFFFF},
                                .pixels = {0b10110000, 0b10000000, 0, 0}}));
  HDIB mirrored = FlipDIB(1, mono);
  ASSERT_NE(mirrored, nullptr);
  // The source reads 101100001, its ninth pixel being the top bit of the second byte. Reversing
  // whole bytes instead of pixels would give a different row.
  EXPECT_EQ(Values(mirrored), "100001101");
  HDIB turned = RotateDIB(90, mono);
  ASSERT_NE(turned, nullptr);
  // The single row becomes a column of nine rows, its left end on top.
  EXPECT_EQ(Values(turned), "1|0|1|1|0|0|0|0|1");

  // RLE8 2 × 2: bottom row "3 7", top row "7 7".
  HDIB rle = ToHdib(PackedDib({.width = 2,
                               .height = 2,
                               .bitCount = 8,
                               .compression = BI_RLE8,
                               .clrUsed = 8,
                               .table = SharedColours(8),
                               .pixels = {1, 3, 1, 7, 0, 0, 2, 7, 0, 1}}));
  HDIB flipped = FlipDIB(0, rle);
  ASSERT_NE(flipped, nullptr);
  {
    CGlobalLock lock(flipped);
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biCompression, static_cast<DWORD>(BI_RGB));
  }
  // The pair 0 0 ends the bottom row and 0 1 ends the image, so the source shows 77 over 37.
  EXPECT_EQ(Values(flipped), "37|77");
  // RLE4 2 × 1 "3 5" with a table of 16 by default: 8-bit rows, the 16 entries kept.
  HDIB rle4 = ToHdib(PackedDib({.width = 2,
                                .height = 1,
                                .bitCount = 4,
                                .compression = BI_RLE4,
                                .table = std::vector<std::uint32_t>(16, 0x0000FF),
                                .pixels = {2, 0x35, 0, 1}}));
  HDIB rle4Mirrored = FlipDIB(1, rle4);
  ASSERT_NE(rle4Mirrored, nullptr);
  // The run 2, 0x35 alternates the two halves of its byte, giving 3 then 5.
  EXPECT_EQ(Values(rle4Mirrored), "53");
  {
    CGlobalLock lock(rle4Mirrored);
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biBitCount, 8);
    // At 8 bits a zero biClrUsed would mean 256 colours, so the result has to state its 16
    // explicitly.
    EXPECT_EQ(DIBNumColors(lock.get()), 16);
  }
  GlobalFree(rle4);
  GlobalFree(rle4Mirrored);

  // 24 bits move whole pixels: 2 × 1, blue-green-red bytes.
  HDIB deep = ToHdib(
      PackedDib({.width = 2, .height = 1, .bitCount = 24, .pixels = {1, 2, 3, 4, 5, 6, 0, 0}}));
  HDIB deepMirrored = FlipDIB(1, deep);
  ASSERT_NE(deepMirrored, nullptr);
  {
    CGlobalLock lock(deepMirrored);
    // A 24-bit image without biClrUsed has no table, so its pixels follow the header directly.
    const BYTE* p = lock.as<BYTE>() + sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(Bytes(p, p + 6), (Bytes{4, 5, 6, 1, 2, 3}));
  }
  for (HDIB h : {mono, mirrored, turned, rle, flipped, deep, deepMirrored}) GlobalFree(h);
}

TEST(DibTransform, RefusesOtherAnglesModesAndUnreadableImages) {
  // A valid one-pixel image, so the first two refusals can only come from the angle and the mode.
  HDIB src = ToHdib(PackedDib({.width = 1, .height = 1, .table = {0}, .pixels = {0, 0, 0, 0}}));
  EXPECT_EQ(RotateDIB(45, src), nullptr);
  EXPECT_EQ(FlipDIB(2, src), nullptr);
  EXPECT_EQ(RotateDIB(90, nullptr), nullptr);
  HDIB bad = ToHdib(Bytes(20, 0));  // shorter than a header
  EXPECT_EQ(FlipDIB(0, bad), nullptr);
  GlobalFree(src);
  GlobalFree(bad);
}

}  // namespace
