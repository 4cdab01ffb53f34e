// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/remap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Second differences up to this are smooth shading and get the full error; from kRough on the
// pixel is an edge or grain and passes on only kRoughShare of it.
constexpr int kSmooth = 6;
constexpr int kRough = 48;
constexpr float kRoughShare = 0.1f;
// Strength from the undithered indices: kRunBase plus kRunStep for every two of the eight
// pixels up to two away in the four directions that share the pixel's index, and one step more
// when all eight do. Tuned on photographs and rendered wallpapers to lose no more PSNR than
// libimagequant's dithering while still hiding bands.
constexpr float kRunBase = 0.15f;
constexpr float kRunStep = 0.15f;
// Diffusing all of the error overshoots on long flat runs; libimagequant uses the same share.
constexpr float kDiffused = 15.0f / 16.0f;
// A larger carried error is an outlier the palette cannot serve; passing it on smears it.
constexpr float kMaxCarried = 32.0f;

const BYTE* Row(const REMAPSOURCE& s, int y) {
  return s.bgr + s.stride * static_cast<std::size_t>(y);
}

void RemapPlain(const REMAPSOURCE& src, CNearestColour& nearest, BYTE* dst, std::size_t dstStride) {
  for (int y = 0; y < src.height; ++y) {
    const BYTE* p = Row(src, y);
    BYTE* d = dst + dstStride * static_cast<std::size_t>(y);
    int last = -1, lastIndex = 0;
    for (int x = 0; x < src.width; ++x, p += 3) {
      if (src.Skips(x, y)) continue;
      const int key = (p[2] << 16) | (p[1] << 8) | p[0];
      if (key != last) last = key, lastIndex = nearest.Find(p[0], p[1], p[2]);
      d[x] = static_cast<BYTE>(lastIndex);
    }
  }
}

// How much of the carried error each pixel takes, 0 to 1, from the picture's roughness and
// from how many neighbours the undithered remap gave the same index.
std::vector<float> DitherStrength(const REMAPSOURCE& src, const BYTE* plain,
                                  std::size_t plainStride) {
  const int w = src.width, h = src.height;
  auto clampY = [h](int y) { return std::clamp(y, 0, h - 1); };
  auto indexRow = [&](int y) { return plain + plainStride * static_cast<std::size_t>(clampY(y)); };
  std::vector<float> strength(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const BYTE* up = Row(src, clampY(y - 1));
    const BYTE* mid = Row(src, y);
    const BYTE* down = Row(src, clampY(y + 1));
    const BYTE* column[5] = {indexRow(y - 2), indexRow(y - 1), indexRow(y), indexRow(y + 1),
                             indexRow(y + 2)};
    for (int x = 0; x < w; ++x) {
      const int l = std::max(x - 1, 0), r = std::min(x + 1, w - 1);
      int rough = 0;
      for (int c = 0; c < 3; ++c) {
        const int v =
            4 * mid[3 * x + c] - mid[3 * l + c] - mid[3 * r + c] - up[3 * x + c] - down[3 * x + c];
        rough = std::max(rough, std::abs(v));
      }
      float s = 1.0f;
      if (rough >= kRough)
        s = kRoughShare;
      else if (rough > kSmooth)
        s = 1.0f - (1.0f - kRoughShare) * static_cast<float>(rough - kSmooth) / (kRough - kSmooth);
      const BYTE* row = column[2];
      const BYTE index = row[x];
      const int l2 = std::max(x - 2, 0), r2 = std::min(x + 2, w - 1);
      const int same = (row[l] == index) + (row[r] == index) + (row[l2] == index) +
                       (row[r2] == index) + (column[0][x] == index) + (column[1][x] == index) +
                       (column[3][x] == index) + (column[4][x] == index);
      const int steps = same == 8 ? 5 : same / 2;
      strength[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x] =
          s * (kRunBase + kRunStep * static_cast<float>(steps));
    }
  }
  return strength;
}

void RemapFloydSteinberg(const REMAPSOURCE& src, CNearestColour& nearest, BYTE* dst,
                         std::size_t dstStride) {
  RemapPlain(src, nearest, dst, dstStride);
  const std::vector<float> strength = DitherStrength(src, dst, dstStride);
  const int w = src.width;
  // Colours outside the palette's range on a channel cannot be paid back by any mix of entries;
  // carrying their error would only delay the dither of the pixels after them.
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int i = 0; i < nearest.Count(); ++i)
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], nearest.Entry(i)[c]);
      hi[c] = std::max(hi[c], nearest.Entry(i)[c]);
    }
  // Errors carried into this row and the next, with a guard pixel at each end.
  std::vector<float> cur(3 * static_cast<std::size_t>(w + 2)), next(cur.size());
  for (int y = 0; y < src.height; ++y) {
    std::fill(next.begin(), next.end(), 0.0f);
    const bool forward = (y & 1) == 0;  // serpentine: no drift to one side
    const BYTE* p = Row(src, y);
    BYTE* d = dst + dstStride * static_cast<std::size_t>(y);
    const float* s = strength.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int i = 0; i < w; ++i) {
      const int x = forward ? i : w - 1 - i;
      const int dir = forward ? 1 : -1;
      float* e = &cur[3 * static_cast<std::size_t>(x + 1)];
      if (src.Skips(x, y)) continue;  // what reached it is dropped, nothing leaves it
      int want[3];
      for (int c = 0; c < 3; ++c)
        want[c] =
            std::clamp(static_cast<int>(std::lround(p[3 * x + c] + s[x] * e[c])), lo[c], hi[c]);
      const int index = nearest.Find(want[0], want[1], want[2]);
      d[x] = static_cast<BYTE>(index);
      const int* got = nearest.Entry(index);
      for (int c = 0; c < 3; ++c) {
        const float err =
            std::clamp(kDiffused * static_cast<float>(want[c] - got[c]), -kMaxCarried, kMaxCarried);
        cur[3 * static_cast<std::size_t>(x + 1 + dir) + c] += err * (7.0f / 16.0f);
        next[3 * static_cast<std::size_t>(x + 1 - dir) + c] += err * (3.0f / 16.0f);
        next[3 * static_cast<std::size_t>(x + 1) + c] += err * (5.0f / 16.0f);
        next[3 * static_cast<std::size_t>(x + 1 + dir) + c] += err * (1.0f / 16.0f);
      }
    }
    std::swap(cur, next);
  }
}

constexpr BYTE kBayer8[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

void RemapOrdered(const REMAPSOURCE& src, CNearestColour& nearest, BYTE* dst,
                  std::size_t dstStride) {
  // The pattern spans the distance to the next entry, so a colour halfway between two entries
  // mixes them evenly; an isolated entry (an outlier colour) would spread too far, so the span
  // is capped at twice the typical one. The same offset goes to all three channels, so its
  // length is sqrt(3) times the offset.
  const int n = nearest.Count();
  std::vector<float> span(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) span[i] = std::sqrt(static_cast<float>(nearest.NeighbourDistance(i)));
  std::vector<float> sorted = span;
  std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
  const float cap = 2.0f * sorted[static_cast<std::size_t>(n / 2)];
  for (float& v : span) v = std::min(v, cap) / std::sqrt(3.0f);

  for (int y = 0; y < src.height; ++y) {
    const BYTE* p = Row(src, y);
    BYTE* d = dst + dstStride * static_cast<std::size_t>(y);
    const int canvasY = src.nTop + (src.bBottomUp ? src.height - 1 - y : y);
    const BYTE* pattern = kBayer8[canvasY & 7];
    for (int x = 0; x < src.width; ++x, p += 3) {
      if (src.Skips(x, y)) continue;
      const int plain = nearest.Find(p[0], p[1], p[2]);
      const int* entry = nearest.Entry(plain);
      if (entry[0] == p[0] && entry[1] == p[1] && entry[2] == p[2]) {
        d[x] = static_cast<BYTE>(plain);  // a colour the palette has needs no mixing
        continue;
      }
      const float t = (static_cast<float>(pattern[(src.nLeft + x) & 7]) + 0.5f) / 64.0f - 0.5f;
      const float offset = t * span[static_cast<std::size_t>(plain)];
      int want[3];
      for (int c = 0; c < 3; ++c)
        want[c] = std::clamp(static_cast<int>(std::lround(p[c] + offset)), 0, 255);
      d[x] = static_cast<BYTE>(nearest.Find(want[0], want[1], want[2]));
    }
  }
}

}  // namespace

void RemapPixels(const REMAPSOURCE& src, CNearestColour& nearest, EDither dither, BYTE* dst,
                 std::size_t dstStride) {
  if (src.width <= 0 || src.height <= 0) return;
  switch (dither) {
    case EDither::kNone:
      RemapPlain(src, nearest, dst, dstStride);
      break;
    case EDither::kFloydSteinberg:
      RemapFloydSteinberg(src, nearest, dst, dstStride);
      break;
    case EDither::kOrdered:
      RemapOrdered(src, nearest, dst, dstStride);
      break;
  }
}
