// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "image/dib_fixtures.h"
#include "image/quantize.h"
#include "platform/memory/scratch_heap.h"

namespace {

struct Result {
  int colors = -1;
  std::vector<RGBQUAD> table = std::vector<RGBQUAD>(256);
  std::vector<BYTE> indices;  // width bytes per row, padding dropped
};

std::uint32_t Rgb(const RGBQUAD& q) {
  return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

Result Quantize(int width, int height, const std::vector<std::uint32_t>& colors,
                int maxColors = 256) {
  testsupport::Bytes src = dibfixtures::Rows24(width, colors);
  int stride = (width + 3) & ~3;
  std::vector<BYTE> dst(static_cast<std::size_t>(stride * height), 0xEE);
  Result r;
  CScratchHeapScope scratch;
  r.colors = QuantizeOctree(src.data(), dst.data(), r.table.data(), width, height, maxColors);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      r.indices.push_back(dst[static_cast<std::size_t>(y * stride + x)]);
  return r;
}

void ExpectZeroFrom(const Result& r, int first) {
  for (int i = first; i < 256; ++i) EXPECT_EQ(Rgb(r.table[i]) | r.table[i].rgbReserved, 0u) << i;
}

}  // namespace

TEST(QuantizeOctree, OneColourGivesOneEntryAtEverySize) {
  // 1 x 1 is the largest weight exponent; 5 x 3 has padded rows on both sides.
  for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {64, 64}}) {
    Result r =
        Quantize(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), 0x3C7A11));
    ASSERT_EQ(r.colors, 1) << w << "x" << h;
    EXPECT_EQ(Rgb(r.table[0]), 0x3C7A11u);
    ExpectZeroFrom(r, 1);
    for (BYTE i : r.indices) EXPECT_EQ(i, 0);
  }
}

TEST(QuantizeOctree, KeepsUpTo256ColoursExactlyExceptZeroAndOne) {
  std::vector<std::uint32_t> colors;
  for (std::uint32_t i = 0; i < 256; ++i)
    colors.push_back(((i * 37 % 254 + 2) << 16) | ((i * 11 % 250 + 3) << 8) | (255 - i / 2));
  Result r = Quantize(16, 16, colors);
  ASSERT_EQ(r.colors, 256);
  for (std::size_t i = 0; i < colors.size(); ++i)
    ASSERT_EQ(Rgb(r.table[r.indices[i]]), colors[i]) << i;

  // Channel values 0 and 1 share a cell, whose average rounds half up.
  Result merged = Quantize(2, 1, {0x000000, 0x010101});
  ASSERT_EQ(merged.colors, 1);
  EXPECT_EQ(Rgb(merged.table[0]), 0x010101u);
}

TEST(QuantizeOctree, FoldsEqualLeavesIntoRoundedAveragesOfTheirCells) {
  // 512 colours, two per level-7 cell (red differs in its lowest cell bit), every cell far
  // from the others: all leaves weigh the same and fold together, leaving 256 cells whose
  // entries are the rounded averages (R, R + 1) -> R + 1.
  std::vector<std::uint32_t> colors;
  std::set<std::uint32_t> expected;
  for (std::uint32_t r = 0; r < 8; ++r)
    for (std::uint32_t g = 0; g < 8; ++g)
      for (std::uint32_t b = 0; b < 4; ++b) {
        std::uint32_t R = 32 * r + 3, G = 32 * g + 3, B = 64 * b + 3;
        colors.push_back((R << 16) | (G << 8) | B);
        colors.push_back(((R + 1) << 16) | (G << 8) | B);
        expected.insert(((R + 1) << 16) | (G << 8) | B);
      }
  Result q = Quantize(32, 16, colors);
  ASSERT_EQ(q.colors, 256);
  std::set<std::uint32_t> got;
  for (int i = 0; i < 256; ++i) got.insert(Rgb(q.table[i]));
  EXPECT_EQ(got, expected);
  for (std::size_t i = 0; i < colors.size(); ++i)
    EXPECT_EQ(Rgb(q.table[q.indices[i]]), colors[i] + ((i & 1) ? 0 : 0x010000u)) << i;
}

TEST(QuantizeOctree, EqualDistancesGoToTheEntryFirstInPostOrder) {
  // Cells {5, 6} and {7, 8} of red under one parent give entries 6 and 8; red 7 is 1 away
  // from both and takes the first cell's entry.
  Result r = Quantize(4, 1, {0x056464, 0x066464, 0x076464, 0x086464}, 2);
  ASSERT_EQ(r.colors, 2);
  EXPECT_EQ(Rgb(r.table[0]), 0x066464u);
  EXPECT_EQ(Rgb(r.table[1]), 0x086464u);
  EXPECT_EQ(r.indices, (std::vector<BYTE>{0, 0, 0, 1}));
  ExpectZeroFrom(r, 2);
}

TEST(QuantizeOctree, ManyColoursStayWithinTheLimitAndNearTheirPixels) {
  // 2^19 distinct colours pass the live-node limit, so the deepest level is given up while
  // building.
  const int w = 1024, h = 512;
  std::vector<std::uint32_t> colors(static_cast<std::size_t>(w * h));
  for (std::uint32_t i = 0; i < colors.size(); ++i)
    colors[i] = (i * 0x9E3779B1u) & 0xFFFFFFu;  // odd multiplier: a bijection of 24-bit values
  Result r = Quantize(w, h, colors);
  ASSERT_GT(r.colors, 1);
  ASSERT_LE(r.colors, 256);
  ExpectZeroFrom(r, r.colors);
  double error = 0;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const RGBQUAD& q = r.table[r.indices[i]];
    ASSERT_LT(r.indices[i], r.colors);
    int dr = q.rgbRed - static_cast<int>(colors[i] >> 16);
    int dg = q.rgbGreen - static_cast<int>((colors[i] >> 8) & 0xFF);
    int db = q.rgbBlue - static_cast<int>(colors[i] & 0xFF);
    error += dr * dr + dg * dg + db * db;
  }
  // A uniform 256-cell split of the cube leaves an RMS error near 24 per pixel.
  EXPECT_LT(std::sqrt(error / colors.size()), 40.0);
}

TEST(QuantizeOctree, FailsWhenNodeMemoryRunsOut) {
  std::vector<std::uint32_t> colors(4096);
  for (std::uint32_t i = 0; i < colors.size(); ++i) colors[i] = i * 4099;
  testsupport::Bytes src = dibfixtures::Rows24(64, colors);
  std::vector<BYTE> dst(64 * 64);
  std::vector<RGBQUAD> table(256);
  CScratchHeapScope scratch;
  SetScratchHeapLimit(64 * 1024);
  int n = QuantizeOctree(src.data(), dst.data(), table.data(), 64, 64, 256);
  SetScratchHeapLimit(0);
  EXPECT_EQ(n, -1);
}
