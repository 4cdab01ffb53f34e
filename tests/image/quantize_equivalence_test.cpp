// SPDX-License-Identifier: GPL-3.0-or-later
// QuantizeOctree against the plain reference: colour count, the whole table and every index
// must agree byte for byte, across inputs that take each path of the fast implementation.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "image/quantize.h"
#include "image/quantize_reference.h"
#include "platform/memory/scratch_heap.h"

namespace {

using Pixels = std::vector<std::uint32_t>;  // 0x00RRGGBB, row by row

struct Case {
  std::string name;
  int width, height, maxColors;
  Pixels pixels;
  bool givesUpDeepestLevel = false;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << " " << c.width << "x" << c.height << " max " << c.maxColors;
}

// Raw engine output only: distributions differ between standard libraries.
Pixels Noise(int count, std::uint32_t seed, std::uint32_t channelMask = 0xFF) {
  std::mt19937 rng(seed);
  std::uint32_t m = channelMask * 0x010101u;
  Pixels p(static_cast<std::size_t>(count));
  for (auto& c : p) c = rng() & m;
  return p;
}

// A smooth field with a little noise, like a photograph: many colours close together.
Pixels Gradient(int w, int h, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Pixels p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto ch = [&](int v) {
        return static_cast<std::uint32_t>((v + static_cast<int>(rng() % 9)) & 0xFF);
      };
      p.push_back(ch(x * 255 / w) << 16 | ch(y * 255 / h) << 8 | ch((x + y) * 127 / (w + h) + 64));
    }
  return p;
}

// Runs of one colour of random lengths, from a few dozen colours.
Pixels Runs(int count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Pixels colours = Noise(40, seed + 1);
  Pixels p;
  while (p.size() < static_cast<std::size_t>(count))
    p.insert(p.end(), 1 + rng() % 60, colours[rng() % colours.size()]);
  p.resize(static_cast<std::size_t>(count));
  return p;
}

// At most `distinct` colours, scattered.
Pixels FewColours(int count, int distinct, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Pixels colours = Noise(distinct, seed + 1);
  Pixels p(static_cast<std::size_t>(count));
  for (auto& c : p) c = colours[rng() % colours.size()];
  return p;
}

// Noise that passes the live-node limit, then runs of four heavy colours in pairs that share
// a level-7 cell: they keep entries of their own only while level 8 is kept, so the output
// shows whether, and how far, the deepest level was given up.
Pixels NoiseThenHeavyPairs(int w, int noiseRows, int heavyRows, std::uint32_t seed) {
  Pixels p = Noise(w * noiseRows, seed);
  const std::uint32_t heavy[] = {0x656464, 0x666464, 0x32C914, 0x32CA14};
  for (int i = 0; i < w * heavyRows; ++i) p.push_back(heavy[(i / 37) % 4]);
  return p;
}

// Rows of one colour each (random, or black for every third row), interleaved with noise rows
// when `noiseEvery` > 0: whole uniform rows take a shortcut through the counting and the
// writing, also while the live-node limit folds levels.
Pixels UniformRows(int w, int h, int noiseEvery, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Pixels p;
  for (int y = 0; y < h; ++y) {
    if (noiseEvery > 0 && y % noiseEvery == 0) {
      for (int x = 0; x < w; ++x) p.push_back(rng() & 0xFFFFFF);
    } else {
      p.insert(p.end(), static_cast<std::size_t>(w), y % 3 ? rng() & 0xFFFFFF : 0);
    }
  }
  return p;
}

std::vector<BYTE> Rows24(const Case& c) {
  const std::size_t stride = (static_cast<std::size_t>(c.width) * 3 + 3) & ~std::size_t{3};
  // Padding bytes are garbage on purpose: neither implementation may read them as pixels.
  std::vector<BYTE> rows(stride * static_cast<std::size_t>(c.height), 0xA5);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      std::uint32_t v = c.pixels[static_cast<std::size_t>(y * c.width + x)];
      BYTE* p = &rows[stride * static_cast<std::size_t>(y) + 3 * static_cast<std::size_t>(x)];
      p[0] = static_cast<BYTE>(v);
      p[1] = static_cast<BYTE>(v >> 8);
      p[2] = static_cast<BYTE>(v >> 16);
    }
  return rows;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  auto add = [&](std::string name, int w, int h, int maxColors, Pixels p, bool givesUp = false) {
    cases.push_back({std::move(name), w, h, maxColors, std::move(p), givesUp});
  };
  add("OnePixel", 1, 1, 256, {0x807F01});
  add("OnePixelTwoColoursAllowed", 1, 1, 2, {0x000000});
  add("NoiseSquare", 64, 64, 256, Noise(64 * 64, 1));
  add("NoiseOddWidth17Colours", 37, 23, 17, Noise(37 * 23, 2));
  add("NoiseTwoColours", 101, 7, 2, Noise(101 * 7, 3));
  add("NoiseOneColour", 13, 5, 1, Noise(13 * 5, 4));
  // Few channel values: many palette entries sit at equal distances from a pixel.
  add("CoarseNoiseTies", 63, 41, 17, Noise(63 * 41, 5, 0xE0));
  add("CoarseNoiseTiesTwoColours", 30, 30, 2, Noise(900, 6, 0xC0));
  add("Gradient", 150, 97, 256, Gradient(150, 97, 7));
  add("GradientLarge", 320, 240, 256, Gradient(320, 240, 15));
  add("GradientOddWidth17Colours", 129, 65, 17, Gradient(129, 65, 8));
  add("Runs", 211, 50, 256, Runs(211 * 50, 9));
  add("RunsTwoColours", 211, 50, 2, Runs(211 * 50, 10));
  add("Exactly256Colours", 45, 31, 256, FewColours(45 * 31, 256, 11));
  add("FewColoursOddWidth", 7, 9, 256, FewColours(63, 30, 12));
  add("257Colours", 50, 50, 256, FewColours(2500, 257, 13));
  add("ZeroAndOneShareACell", 4, 1, 256, {0x000000, 0x010101, 0x000100, 0xFEFFFF});
  // About 300 thousand nodes wanted: the deepest level is given up part-way.
  add("NoiseOverTheNodeLimit", 319, 300, 256, Noise(319 * 300, 14), true);
  add("HeavyColoursAfterTheNodeLimit", 320, 531, 256, NoiseThenHeavyPairs(320, 282, 249, 16), true);
  add("UniformRows", 40, 30, 256, UniformRows(40, 30, 0, 17));
  add("UniformRowsOverTheNodeLimit", 8, 150000, 256, UniformRows(8, 150000, 0, 18), true);
  add("UniformAndNoiseRowsOverTheNodeLimit", 64, 9000, 256, UniformRows(64, 9000, 4, 19), true);
  return cases;
}

class QuantizeEquivalence : public testing::TestWithParam<Case> {};

TEST_P(QuantizeEquivalence, MatchesReferenceByteForByte) {
  const Case& c = GetParam();
  std::vector<BYTE> src = Rows24(c);
  const std::size_t dstSize = ((static_cast<std::size_t>(c.width) + 3) & ~std::size_t{3}) *
                              static_cast<std::size_t>(c.height);
  // Padding of the output is not written; both start from the same bytes.
  std::vector<BYTE> want(dstSize, 0xEE), got(dstSize, 0xEE);
  std::vector<RGBQUAD> wantTable(256, RGBQUAD{1, 2, 3, 4}), gotTable(256, RGBQUAD{5, 6, 7, 8});

  quantref::Stats stats;
  int wantColours = quantref::QuantizeOctreeReference(src.data(), want.data(), wantTable.data(),
                                                      c.width, c.height, c.maxColors, &stats);
  int gotColours;
  {
    CScratchHeapScope scratch;
    gotColours =
        QuantizeOctree(src.data(), got.data(), gotTable.data(), c.width, c.height, c.maxColors);
  }
  ASSERT_GT(wantColours, 0);
  ASSERT_EQ(stats.finalDepth < 8, c.givesUpDeepestLevel) << "the input no longer tests its path";
  EXPECT_EQ(gotColours, wantColours);
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(std::memcmp(&gotTable[i], &wantTable[i], sizeof(RGBQUAD)), 0)
        << "entry " << i << ": got " << int{gotTable[i].rgbRed} << "," << int{gotTable[i].rgbGreen}
        << "," << int{gotTable[i].rgbBlue} << "," << int{gotTable[i].rgbReserved} << " want "
        << int{wantTable[i].rgbRed} << "," << int{wantTable[i].rgbGreen} << ","
        << int{wantTable[i].rgbBlue} << "," << int{wantTable[i].rgbReserved};
  for (std::size_t i = 0; i < dstSize; ++i)
    ASSERT_EQ(int{got[i]}, int{want[i]})
        << "byte " << i << " (row " << i / (dstSize / c.height) << ")";
}

INSTANTIATE_TEST_SUITE_P(Inputs, QuantizeEquivalence, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
