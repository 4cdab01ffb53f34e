// SPDX-License-Identifier: GPL-3.0-or-later
// The colour choices beside the octree: exact nearest-colour search, the refined palette
// search, selective Floyd-Steinberg and ordered dithering, and the colour count.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "image/colour_reduce.h"
#include "image/nearest_colour.h"
#include "platform/memory/scratch_heap.h"

namespace {

using Pixels = std::vector<BYTE>;  // blue, green, red; rows packed, top row first

struct Reduced {
  int colors = -1;
  std::vector<RGBQUAD> table = std::vector<RGBQUAD>(256);
  std::vector<BYTE> indices;  // rows padded to 4 bytes
  int stride = 0;
  int At(int x, int y) const { return indices[static_cast<std::size_t>(y * stride + x)]; }
  const RGBQUAD& ColourAt(int x, int y) const { return table[At(x, y)]; }
};

Reduced Reduce(const Pixels& px, int width, int height, const QUANTIZEOPTIONS& options,
               int left = 0, int top = 0) {
  Reduced r;
  r.stride = (width + 3) & ~3;
  r.indices.assign(static_cast<std::size_t>(r.stride * height), 0);
  REMAPSOURCE src{px.data(), static_cast<std::size_t>(width) * 3, width, height, false};
  src.nLeft = left;
  src.nTop = top;
  CScratchHeapScope scratch;
  r.colors = ReduceColours(src, options, r.indices.data(), static_cast<std::size_t>(r.stride),
                           r.table.data());
  return r;
}

// Squared error of every pixel, or of the means of `box` x `box` blocks (what the eye sees
// from a distance: dithering should bring that close to the source).
double MeanSquaredError(const Pixels& px, int width, int height, const Reduced& r, int box = 1) {
  double total = 0;
  int blocks = 0;
  for (int by = 0; by + box <= height; by += box)
    for (int bx = 0; bx + box <= width; bx += box, ++blocks) {
      double want[3] = {0, 0, 0}, got[3] = {0, 0, 0};
      for (int y = by; y < by + box; ++y)
        for (int x = bx; x < bx + box; ++x) {
          const BYTE* p = &px[static_cast<std::size_t>((y * width + x) * 3)];
          const RGBQUAD& q = r.ColourAt(x, y);
          const int c[3] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
          for (int k = 0; k < 3; ++k) want[k] += p[k], got[k] += c[k];
        }
      for (int k = 0; k < 3; ++k) {
        const double d = (want[k] - got[k]) / (box * box);
        total += d * d;
      }
    }
  return total / blocks;
}

// A smooth two-way ramp with a little grain, like a sky in a photograph.
Pixels Gradient(int width, int height, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> grain(-2, 2);
  Pixels px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int v[3] = {40 + 160 * x / width, 30 + 200 * y / height, 200 - 120 * x / width};
      for (int c : v) px.push_back(static_cast<BYTE>(std::clamp(c + grain(rng), 0, 255)));
    }
  return px;
}

}  // namespace

TEST(NearestColour, AgreesWithAFullSearchIncludingTies) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int count : {1, 2, 17, 256}) {
    std::vector<RGBQUAD> table(static_cast<std::size_t>(count));
    for (auto& e : table)
      e = {static_cast<BYTE>(byte(rng)), static_cast<BYTE>(byte(rng)), static_cast<BYTE>(byte(rng)),
           0};
    if (count > 2) table[2] = table[1];  // a duplicate: the lower index must win
    CNearestColour nearest(table.data(), count);
    for (int n = 0; n < 4000; ++n) {
      const int b = n < 8 ? (n & 1) * 255 : byte(rng), g = n < 8 ? (n >> 1 & 1) * 255 : byte(rng),
                r = n < 8 ? (n >> 2 & 1) * 255 : byte(rng);
      int best = 0, bestDist = INT_MAX;
      for (int i = 0; i < count; ++i) {
        const int db = table[i].rgbBlue - b, dg = table[i].rgbGreen - g, dr = table[i].rgbRed - r;
        if (db * db + dg * dg + dr * dr < bestDist)
          bestDist = db * db + dg * dg + dr * dr, best = i;
      }
      ASSERT_EQ(nearest.Find(b, g, r), best)
          << count << " entries, colour " << r << "," << g << "," << b;
    }
  }
}

TEST(ColourReduce, FewColoursAreKeptExactly) {
  // 100 and 101 share every coarse cell: only an exact search keeps both.
  const std::vector<std::uint32_t> colours = {0x000000, 0xFFFFFF, 0x646464, 0x656565, 0x0A1B2C};
  Pixels px;
  for (int i = 0; i < 40; ++i) {
    const std::uint32_t c = colours[static_cast<std::size_t>(i) % colours.size()];
    px.insert(px.end(),
              {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16)});
  }
  for (EDither dither : {EDither::kNone, EDither::kFloydSteinberg, EDither::kOrdered}) {
    QUANTIZEOPTIONS options;
    options.bHighQuality = true;
    options.dither = dither;
    const Reduced r = Reduce(px, 8, 5, options);
    ASSERT_EQ(r.colors, 5);
    for (int i = 0; i < 40; ++i) {
      const RGBQUAD& q = r.ColourAt(i % 8, i / 8);
      EXPECT_EQ((std::uint32_t{q.rgbRed} << 16) | (q.rgbGreen << 8) | q.rgbBlue,
                colours[static_cast<std::size_t>(i) % colours.size()])
          << "pixel " << i << " dither " << static_cast<int>(dither);
    }
  }
}

TEST(ColourReduce, ColourCountIsAnUpperBound) {
  const Pixels px = Gradient(64, 48);
  for (bool high : {false, true})
    for (int n : {2, 3, 16, 255}) {
      QUANTIZEOPTIONS options;
      options.nColors = n;
      options.bHighQuality = high;
      options.dither = EDither::kFloydSteinberg;
      const Reduced r = Reduce(px, 64, 48, options);
      ASSERT_GE(r.colors, 1);
      EXPECT_LE(r.colors, n);
      std::set<int> used;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) used.insert(r.At(x, y));
      EXPECT_LT(*used.rbegin(), r.colors) << "an index past the colours made";
    }
}

TEST(ColourReduce, RefinedSearchBeatsTheOctree) {
  const Pixels px = Gradient(96, 64, 3);
  for (int n : {8, 32, 256}) {
    QUANTIZEOPTIONS fast, high;
    fast.nColors = high.nColors = n;
    high.bHighQuality = true;
    const double octree = MeanSquaredError(px, 96, 64, Reduce(px, 96, 64, fast));
    const double refined = MeanSquaredError(px, 96, 64, Reduce(px, 96, 64, high));
    EXPECT_LT(refined, octree * 0.9) << n << " colours";
  }
}

TEST(ColourReduce, DitheringHidesBandsOfAGradient) {
  // A grey ramp in four colours: undithered it is four flat bands; dithered, the average over
  // small blocks follows the ramp.
  const int w = 256, h = 16;
  Pixels px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.insert(px.end(), 3, static_cast<BYTE>(x));
  QUANTIZEOPTIONS options;
  options.nColors = 4;
  options.bHighQuality = true;
  const double plain = MeanSquaredError(px, w, h, Reduce(px, w, h, options), 8);
  for (EDither dither : {EDither::kFloydSteinberg, EDither::kOrdered}) {
    options.dither = dither;
    const double dithered = MeanSquaredError(px, w, h, Reduce(px, w, h, options), 8);
    EXPECT_LT(dithered, plain / 3) << static_cast<int>(dither);
  }
}

TEST(ColourReduce, FloydSteinbergSparesEdgesAndGrain) {
  // Full-strength diffusion costs photographs several dB; the selective one must stay close
  // to the undithered error on noisy content.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  Pixels px(64 * 64 * 3);
  for (auto& v : px) v = static_cast<BYTE>(byte(rng));
  QUANTIZEOPTIONS options;
  options.nColors = 64;
  options.bHighQuality = true;
  const double plain = MeanSquaredError(px, 64, 64, Reduce(px, 64, 64, options));
  options.dither = EDither::kFloydSteinberg;
  const double dithered = MeanSquaredError(px, 64, 64, Reduce(px, 64, 64, options));
  EXPECT_LT(dithered, plain * 1.15);
}

TEST(ColourReduce, OrderedDitherDependsOnlyOnThePixelAndItsCanvasPlace) {
  // Two frames that differ in an 8 x 8 sprite: outside it every index is the same, so still
  // areas of an animation do not crawl. Shifting the picture on the canvas shifts the pattern.
  const int w = 48, h = 32;
  Pixels a = Gradient(w, h), b = a;
  for (int y = 10; y < 18; ++y)
    for (int x = 20; x < 28; ++x)
      for (int c = 0; c < 3; ++c) b[static_cast<std::size_t>((y * w + x) * 3 + c)] = 255;
  QUANTIZEOPTIONS options;
  options.nColors = 8;
  options.dither = EDither::kOrdered;
  // One palette for both, as frames sharing a table have.
  const Reduced ra = Reduce(a, w, h, options);
  CNearestColour nearest(ra.table.data(), ra.colors);
  std::vector<BYTE> ib(static_cast<std::size_t>(ra.stride * h));
  RemapPixels({b.data(), static_cast<std::size_t>(w) * 3, w, h, false}, nearest, EDither::kOrdered,
              ib.data(), static_cast<std::size_t>(ra.stride));
  int changed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool sprite = y >= 10 && y < 18 && x >= 20 && x < 28;
      if (!sprite) {
        EXPECT_EQ(ib[static_cast<std::size_t>(y * ra.stride + x)], ra.At(x, y));
      }
      changed += ib[static_cast<std::size_t>(y * ra.stride + x)] != ra.At(x, y);
    }
  EXPECT_GT(changed, 0);

  // The same pixels two places further right on the canvas take the pattern from there.
  std::vector<BYTE> shifted(ib.size());
  REMAPSOURCE moved{a.data(), static_cast<std::size_t>(w) * 3, w, h, false};
  moved.nLeft = 2;
  RemapPixels(moved, nearest, EDither::kOrdered, shifted.data(),
              static_cast<std::size_t>(ra.stride));
  EXPECT_NE(shifted, ra.indices);
}
