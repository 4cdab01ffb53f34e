// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/dib.h"
#include "image/dib_fixtures.h"
#include "image/normalize.h"
#include "platform/memory/scratch_heap.h"

// Fixtures name only the fields they set; the rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using dibfixtures::Bytes;
using dibfixtures::DibSpec;
using dibfixtures::PackedDib;

namespace {

// The 8-bit result as plain values: its header, table and rows without padding.
struct Converted {
  bool ok = false;
  alignas(4) BITMAPINFOHEADER header{};  // packed type: keep its fields aligned for EXPECT_EQ
  std::vector<RGBQUAD> table;
  std::vector<std::vector<BYTE>> rows;  // memory order (bottom row first)
  // The index goes through the table, so a check on the colour holds whatever order the entries
  // come in. The result is 0xRRGGBB; rgbReserved is left out.
  std::uint32_t Color(int row, int x) const {
    const RGBQUAD& q = table[rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)]];
    return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
  }
};

// Runs one conversion inside its own scratch heap scope and copies the header, table and rows out
// before the block is freed, so the tests compare plain values that outlive both. A null result
// returns the defaults, with ok still false and no rows; a test must assert ok before it indexes
// rows or table.
Converted Normalize(const Bytes& dib) {
  Converted c;
  CScratchHeapScope scratch;
  BITMAPINFOHEADER* out = NormalizeTo8Bit(dib.data(), dib.size());
  if (!out) return c;
  c.ok = true;
  c.header = *out;
  auto* table = reinterpret_cast<const RGBQUAD*>(out + 1);
  // All 256 entries are taken whatever biClrUsed says, so a test can also look at the entries past
  // the used ones.
  c.table.assign(table, table + 256);
  // The pixels follow the 40-byte header and 256 table entries of 4 bytes each: 40 + 1024 = 1064.
  const BYTE* pixels = reinterpret_cast<const BYTE*>(out) + 1064;
  // Rows are padded to a multiple of 4 bytes: width 10 gives (10 + 3) & ~3 = 12, and the loop
  // below keeps the first 10 of them. With a height of 0 it adds no rows.
  std::size_t stride = (static_cast<std::size_t>(out->biWidth) + 3) & ~std::size_t{3};
  for (LONG y = 0; y < out->biHeight; ++y)
    c.rows.emplace_back(pixels + stride * y, pixels + stride * y + out->biWidth);
  ProcessHeapFree(out);
  return c;
}

// Cuts a bitmap short, so that its header promises more than the data holds. n must be below the
// current size, since resize would otherwise append zeros.
Bytes Truncated(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

// Entry i has the value i in all three channels, 15 being 0x0F0F0F, so one channel of a table
// entry is enough to tell which entry it was.
std::vector<std::uint32_t> Gray(int n) {
  std::vector<std::uint32_t> t;
  for (int i = 0; i < n; ++i) t.push_back(static_cast<std::uint32_t>(i) * 0x010101u);
  return t;
}

}  // namespace

TEST(NormalizeTo8Bit, UnpacksIndexedRows) {
  // Width 10 at 1 bit: pixels 8 and 9 come from the top bits of each row's second byte.
  Converted one = Normalize(PackedDib({.width = 10,
                                       .height = 2,
                                       .bitCount = 1,
                                       .table = {0, 0xFFFFFF},
                                       .pixels = {0xA5, 0x80, 0, 0, 0x0F, 0x40, 0, 0}}));
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.header.biClrUsed, 2u);
  // The highest bit is the leftmost pixel: 0xA5 is 10100101, and 0x80 adds 1 and 0. The other six
  // bits of that byte and the two bytes after it are padding.
  EXPECT_EQ(one.rows[0], (std::vector<BYTE>{1, 0, 1, 0, 0, 1, 0, 1, 1, 0}));
  EXPECT_EQ(one.rows[1], (std::vector<BYTE>{0, 0, 0, 0, 1, 1, 1, 1, 0, 1}));

  // 4 bits with colours used 0: 16 entries then zeros; an odd width ends on a high nibble.
  Converted four = Normalize(PackedDib(
      {.width = 3, .height = 1, .bitCount = 4, .table = Gray(16), .pixels = {0x1F, 0xA7, 0, 0}}));
  ASSERT_TRUE(four.ok);
  EXPECT_EQ(four.header.biClrUsed, 16u);
  // 0x1F gives 1 and 15, and 0xA7 gives 10; its low nibble 7 lies past the width and must not show
  // up.
  EXPECT_EQ(four.rows[0], (std::vector<BYTE>{1, 15, 10}));
  EXPECT_EQ(four.table[15].rgbRed, 15);
  for (int i = 16; i < 256; ++i) ASSERT_EQ(four.table[i].rgbRed | four.table[i].rgbBlue, 0);

  // 8 bits with a short table: copied as they are; the header describes the output.
  Converted eight = Normalize(PackedDib({.width = 3,
                                         .height = 2,
                                         .bitCount = 8,
                                         .clrUsed = 5,
                                         .table = Gray(5),
                                         .pixels = {4, 3, 2, 0, 1, 0, 4, 0}}));
  ASSERT_TRUE(eight.ok);
  EXPECT_EQ(eight.header.biSize, 40u);
  EXPECT_EQ(eight.header.biBitCount, 8);
  EXPECT_EQ(eight.header.biCompression, 0u);
  EXPECT_EQ(eight.header.biClrUsed, 5u);
  // The input rows are 4 bytes long for a width of 3, so the fourth byte of each is padding and
  // the second row starts at the 1.
  EXPECT_EQ(eight.rows[0], (std::vector<BYTE>{4, 3, 2}));
  EXPECT_EQ(eight.rows[1], (std::vector<BYTE>{1, 0, 4}));
}

TEST(NormalizeTo8Bit, DecodesRunLengthStreams) {
  // Each stream is decoded into two rows, listed bottom row first. In the delta case, 0, 3
  // announces three literal bytes 5, 6, 7 and a padding byte; 0, 0 ends the row; 0, 2, 1, 0 moves
  // one pixel right and no row up; 1, 4 then writes a single 4 at x = 1. Pixels that are skipped
  // stay 0, which gives {0, 4, 0, 0}.
  struct Case {
    const char* what;
    std::uint16_t bits;
    Bytes stream;
    std::vector<std::vector<BYTE>> rows;
  } cases[] = {
      {"rows ending in end-of-line, the last also in end-of-bitmap",
       8,
       {3, 7, 0, 0, 1, 2, 2, 9, 0, 0, 0, 1},
       {{7, 7, 7}, {2, 9, 9}}},
      {"absolute run padded to an even offset, then a delta",
       8,
       {0, 3, 5, 6, 7, 0, 0, 0, 0, 2, 1, 0, 1, 4, 0, 1},
       {{5, 6, 7, 0}, {0, 4, 0, 0}}},
      {"RLE4 runs alternate nibbles; absolute runs read (n + 1) / 2 bytes",
       4,
       {5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 0, 1},
       {{1, 2, 1, 2, 1}, {10, 11, 12, 0, 0}}},
      // Clipped rather than refused: encoders that pad runs to the row end exist, and the
      // image keeps every pixel that is inside it.
      {"runs past the row end are clipped",
       8,
       {6, 1, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1},
       {{1, 1, 1}, {1, 2, 3}}},
      {"a delta leaving the last row may only be followed by end-of-bitmap",
       8,
       {1, 5, 0, 2, 0, 2, 0, 1},
       {{5, 0, 0}, {0, 0, 0}}},
      // A damaged stream keeps what decoded and leaves the rest 0, as the editor shows it,
      // so that what is shown can be saved.
      {"rows exhausted without end-of-bitmap", 8, {0, 0, 0, 0, 1, 1}, {{0, 0, 0}, {0, 0, 0}}},
      {"stream ends without end-of-bitmap", 8, {2, 3, 0, 0}, {{3, 3, 0}, {0, 0, 0}}},
      {"absolute run past the end of the data", 8, {3, 4, 0, 5, 1, 2}, {{4, 4, 4}, {0, 0, 0}}},
      {"delta cut short", 8, {1, 6, 0, 2, 1}, {{6, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    // The width comes from the first expected row, so both rows of a case must have the same
    // length. The height is fixed at 2, so each case must list two rows.
    LONG width = static_cast<LONG>(c.rows[0].size());
    // Compression 1 is RLE8 and 2 is RLE4, so the value has to follow the bit count. The table is
    // full for either depth, which keeps every index in the streams within it.
    Converted out = Normalize(PackedDib({.width = width,
                                         .height = 2,
                                         .bitCount = c.bits,
                                         .compression = c.bits == 8 ? 1u : 2u,
                                         .table = Gray(c.bits == 8 ? 256 : 16),
                                         .pixels = c.stream}));
    ASSERT_TRUE(out.ok) << c.what;
    EXPECT_EQ(out.rows, c.rows) << c.what;
  }
}

TEST(NormalizeTo8Bit, TrueColourChannelsFromMasks) {
  // 16 bits, compression 0: 5-5-5 with low bits zero (0x7C00 is red 248).
  Converted rgb555 = Normalize(PackedDib({.width = 3,
                                          .height = 1,
                                          .bitCount = 16,
                                          .pixels = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0}}));
  ASSERT_TRUE(rgb555.ok);
  EXPECT_EQ(rgb555.header.biClrUsed, 3u);
  // The bytes 0x00, 0x7C form the little-endian word 0x7C00, whose red field is 31. Shifted left
  // by 3 that is 248, or 0xF8; copying the high bits into the low ones would give 255 and fail
  // here.
  EXPECT_EQ(rgb555.Color(0, 0), 0xF80000u);
  EXPECT_EQ(rgb555.Color(0, 1), 0x00F800u);
  EXPECT_EQ(rgb555.Color(0, 2), 0x0000F8u);

  // 5-6-5 bit fields, including masks narrower than a byte that shift left.
  Converted rgb565 = Normalize(PackedDib({.width = 2,
                                          .height = 1,
                                          .bitCount = 16,
                                          .compression = 3,
                                          .masks = {0xF800, 0x07E0, 0x001F},
                                          .pixels = {0xE0, 0x07, 0x1F, 0xF8}}));
  ASSERT_TRUE(rgb565.ok);
  // 0x07E0 has all six green bits set: 63 shifted left by 2 is 252, or 0xFC. The five-bit channels
  // of the next pixel, 0xF81F, reach 0xF8.
  EXPECT_EQ(rgb565.Color(0, 0), 0x00FC00u);
  EXPECT_EQ(rgb565.Color(0, 1), 0xF800F8u);

  // 32 bits: bit fields 0xFF0000/0xFF00/0xFF give what compression 0 gives.
  Bytes pixels32 = {0x10, 0x20, 0x30, 0xFF, 0xFE, 0x80, 0x02, 0x00};
  Converted plain =
      Normalize(PackedDib({.width = 2, .height = 1, .bitCount = 32, .pixels = pixels32}));
  Converted fields = Normalize(PackedDib({.width = 2,
                                          .height = 1,
                                          .bitCount = 32,
                                          .compression = 3,
                                          .masks = {0xFF0000, 0xFF00, 0xFF},
                                          .pixels = pixels32}));
  ASSERT_TRUE(plain.ok && fields.ok);
  EXPECT_EQ(plain.Color(0, 0), 0x302010u);
  EXPECT_EQ(plain.Color(0, 1), 0x0280FEu);
  EXPECT_EQ(fields.Color(0, 0), plain.Color(0, 0));
  EXPECT_EQ(fields.Color(0, 1), plain.Color(0, 1));

  // A 24-bit image that carries a colour table has its pixels after the table.
  Converted withTable = Normalize(PackedDib({.width = 1,
                                             .height = 1,
                                             .bitCount = 24,
                                             .clrUsed = 2,
                                             .table = {0x123456, 0x654321},
                                             .pixels = {0x30, 0x20, 0x10, 0}}));
  ASSERT_TRUE(withTable.ok);
  // The pixel bytes 0x30, 0x20, 0x10 are blue, green, red. A reader that did not step over the two
  // table entries would take its colour from the first of them instead.
  EXPECT_EQ(withTable.Color(0, 0), 0x102030u);
}

TEST(NormalizeTo8Bit, RefusesWhatItCannotRead) {
  // A 12-byte core header: its size, then width 1, height 1, one plane and 8 bits as 16-bit
  // fields. The buffer is enlarged to hold a 40-byte header, a full table and one row, so a
  // shortage of data cannot be the reason for the refusal.
  Bytes core = {12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 8, 0};
  core.resize(40 + 1024 + 4);
  // The cut-off cases stop inside a particular part: 48 bytes hold the header and two of the three
  // masks, 500 bytes end within the 1024-byte table, and 39 is one short of the header. The absurd
  // size is 0x10000 x 0x10000 = 2^32 pixels, a count that no longer fits in 32 bits.
  struct Case {
    const char* what;
    Bytes dib;
  } cases[] = {
      {"12-byte header", core},
      {"bit count 2", PackedDib({.bitCount = 2, .table = Gray(4), .pixels = {0, 0, 0, 0}})},
      {"compression 4", PackedDib({.bitCount = 24, .compression = 4, .pixels = {0, 0, 0, 0}})},
      {"RLE8 on a 4-bit image",
       PackedDib({.bitCount = 4, .compression = 1, .table = Gray(16), .pixels = {0, 1}})},
      {"a zero mask",
       PackedDib(
           {.bitCount = 16, .compression = 3, .masks = {0xF800, 0, 0x1F}, .pixels = {0, 0, 0, 0}})},
      {"masks cut off",
       Truncated(PackedDib({.bitCount = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}}),
                 48)},
      {"24-bit width 0", PackedDib({.width = 0, .bitCount = 24})},
      {"top-down rows", PackedDib({.height = -1, .table = Gray(256), .pixels = {0, 0, 0, 0}})},
      {"more than 256 colours",
       PackedDib({.bitCount = 8, .clrUsed = 257, .table = Gray(257), .pixels = {0, 0, 0, 0}})},
      {"rows cut short",
       PackedDib({.width = 4, .height = 2, .table = Gray(256), .pixels = {1, 2, 3, 4}})},
      {"24-bit rows cut short",
       PackedDib({.width = 2, .height = 1, .bitCount = 24, .pixels = {1, 2, 3}})},
      {"table cut short", Truncated(PackedDib({.table = Gray(256)}), 500)},
      {"absurd size",
       PackedDib({.width = 0x10000, .height = 0x10000, .bitCount = 1, .table = {0, 1}})},
      {"header only", Truncated(PackedDib({}), 39)},
  };
  for (const Case& c : cases) EXPECT_FALSE(Normalize(c.dib).ok) << c.what;
}

TEST(NormalizeTo8Bit, IndexedImageWithoutPixelsKeepsItsTable) {
  // GIF files may hold 0-wide or 0-high images; they must still convert so the file can be saved.
  for (LONG w : {0, 3}) {
    // A width of 0 is paired with height 2, and width 3 with height 0, so each dimension is empty
    // once. A 24-bit image of width 0 is refused above; an indexed one still has a table worth
    // keeping.
    Converted c =
        Normalize(PackedDib({.width = w, .height = w ? 0 : 2, .clrUsed = 4, .table = Gray(4)}));
    ASSERT_TRUE(c.ok) << w;
    EXPECT_EQ(c.header.biClrUsed, 4u);
    EXPECT_EQ(c.table[3].rgbRed, 3);
  }
}

TEST(ConvertTo8Bit, GivesAGlobalBlockAndClosesTheScratchHeap) {
  // No scratch scope is opened here, unlike in Normalize: ConvertTo8Bit must leave the heap closed
  // by itself, after a success and after a failure.
  Bytes dib = PackedDib(
      {.width = 3, .height = 1, .bitCount = 24, .pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}});
  HDIB h = ConvertTo8Bit(dib.data(), dib.size());
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(IsScratchHeapOpen());
  // One row of width 3 takes 4 bytes after the 1064 of header and table.
  EXPECT_EQ(GlobalSize(h), 1064u + 4u);
  {
    // The lock has a block of its own so that it is gone before GlobalFree releases the memory.
    CGlobalLock lock(h);
    auto* bi = lock.as<BITMAPINFOHEADER>();
    // The count is 256 although the image has only three colours; the result of NormalizeTo8Bit
    // gives the number in use, such as 3 in the 5-5-5 test.
    EXPECT_EQ(bi->biClrUsed, 256u);
    EXPECT_EQ(bi->biSizeImage, 4u);
    EXPECT_EQ(bi->biBitCount, 8);
    auto* table = reinterpret_cast<RGBQUAD*>(bi + 1);
    BYTE* px = lock.as<BYTE>() + 1064;
    // The second pixel is the bytes 4, 5, 6, so its entry must have blue 4 and red 6.
    EXPECT_EQ(table[px[1]].rgbBlue, 4);
    EXPECT_EQ(table[px[1]].rgbRed, 6);
  }
  GlobalFree(h);

  Bytes bad = PackedDib({.bitCount = 2});
  EXPECT_EQ(ConvertTo8Bit(bad.data(), bad.size()), nullptr);
  EXPECT_FALSE(IsScratchHeapOpen());
}
