// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/palette_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image/nearest_colour.h"
#include "platform/thread/thread_pool.h"

namespace {

// Up to this many distinct colours are searched as they are; more are binned at 7 bits per
// channel, which keeps smooth gradients (6 bits visibly bands them) at a bounded cost.
constexpr std::size_t kExactLimit = std::size_t{1} << 16;
constexpr int kBinBits = 7;
// A pass that improves the total error by less than this share changes nothing one can see.
constexpr double kSettled = 1e-4;

float Channel(const COLOURSAMPLE& s, int c) {
  return c == 0 ? s.b : (c == 1 ? s.g : s.r);
}

struct Sums {
  double w = 0, c[3] = {0, 0, 0}, c2[3] = {0, 0, 0};
  void Add(const COLOURSAMPLE& s) {
    w += s.w;
    for (int k = 0; k < 3; ++k) {
      const double v = Channel(s, k);
      c[k] += s.w * v;
      c2[k] += s.w * v * v;
    }
  }
  void Merge(const Sums& o) {
    w += o.w;
    for (int k = 0; k < 3; ++k) {
      c[k] += o.c[k];
      c2[k] += o.c2[k];
    }
  }
  double Error(int k) const { return w > 0 ? c2[k] - c[k] * c[k] / w : 0; }
  double Error() const { return Error(0) + Error(1) + Error(2); }
};

struct Box {
  std::size_t begin, end;
  Sums sums;
  bool bFinal = false;  // cannot be split
};

Sums SumOf(const std::vector<COLOURSAMPLE>& s, std::size_t begin, std::size_t end) {
  Sums sums;
  for (std::size_t i = begin; i < end; ++i) sums.Add(s[i]);
  return sums;
}

// Splits `box` on its widest channel where the two halves' squared errors add up to the least;
// false when it holds one colour.
bool Split(std::vector<COLOURSAMPLE>& s, const Box& box, Box* low, Box* high) {
  if (box.end - box.begin < 2) return false;
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (box.sums.Error(k) > box.sums.Error(axis)) axis = k;
  std::sort(s.begin() + static_cast<std::ptrdiff_t>(box.begin),
            s.begin() + static_cast<std::ptrdiff_t>(box.end),
            [axis](const COLOURSAMPLE& a, const COLOURSAMPLE& b) {
              return Channel(a, axis) < Channel(b, axis);
            });
  Sums left;
  double best = -1;
  std::size_t cut = box.begin + 1;
  for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
    left.Add(s[i]);
    // Equal values stay together, so no colour is shared by two boxes.
    if (Channel(s[i], axis) == Channel(s[i + 1], axis)) continue;
    Sums right;
    right.w = box.sums.w - left.w;
    for (int k = 0; k < 3; ++k) {
      right.c[k] = box.sums.c[k] - left.c[k];
      right.c2[k] = box.sums.c2[k] - left.c2[k];
    }
    const double e = left.Error() + right.Error();
    if (best < 0 || e < best) best = e, cut = i + 1;
  }
  if (best < 0) return false;
  *low = {box.begin, cut, SumOf(s, box.begin, cut), false};
  *high = {cut, box.end, SumOf(s, cut, box.end), false};
  return true;
}

std::array<float, 3> Mean(const Sums& sums) {
  std::array<float, 3> m{};
  for (int k = 0; k < 3; ++k) m[k] = static_cast<float>(sums.w > 0 ? sums.c[k] / sums.w : 0);
  return m;
}

BYTE Round(float v) {
  return static_cast<BYTE>(std::clamp(std::lround(v), 0L, 255L));
}

void ToTable(const std::vector<std::array<float, 3>>& centres, RGBQUAD* table) {
  std::memset(table, 0, 256 * sizeof(RGBQUAD));
  for (std::size_t i = 0; i < centres.size(); ++i)
    table[i] = {Round(centres[i][0]), Round(centres[i][1]), Round(centres[i][2]), 0};
}

// Samples per piece of a Lloyd pass: pieces are fixed, whatever the thread count, and their
// sums are added in piece order, so the palette is the same on any machine.
constexpr std::size_t kPassPiece = 8192;

// One Lloyd pass: each sample to its nearest entry, each entry to the mean of its samples; an
// entry left without samples moves to the worst-served one. Returns the total squared error.
double LloydPass(const std::vector<COLOURSAMPLE>& s, std::vector<std::array<float, 3>>& centres) {
  RGBQUAD table[256];
  ToTable(centres, table);
  CNearestColour nearest(table, static_cast<int>(centres.size()));
  struct Piece {
    std::vector<Sums> sums;
    double total = 0, worst = -1;
    std::size_t worstAt = 0;
  };
  const std::size_t pieces = (s.size() + kPassPiece - 1) / kPassPiece;
  std::vector<Piece> parts(pieces);
  // Shared by several pieces, every cell must be made first; one piece makes only the cells its
  // samples reach, which for a small sample set (a recorded change) is far cheaper.
  if (pieces > 1) nearest.BuildAll();
  RunOrdered(
      pieces, pieces,
      [&](std::size_t k) {
        Piece& part = parts[k];
        part.sums.assign(centres.size(), Sums{});
        const std::size_t end = std::min(s.size(), (k + 1) * kPassPiece);
        for (std::size_t i = k * kPassPiece; i < end; ++i) {
          const int b = Round(s[i].b), g = Round(s[i].g), r = Round(s[i].r);
          const int at = nearest.Find(b, g, r);
          part.sums[at].Add(s[i]);
          const float db = s[i].b - table[at].rgbBlue, dg = s[i].g - table[at].rgbGreen,
                      dr = s[i].r - table[at].rgbRed;
          const double e = s[i].w * (db * db + dg * dg + dr * dr);
          part.total += e;
          if (e > part.worst) part.worst = e, part.worstAt = i;
        }
      },
      [](std::size_t) { return true; });
  std::vector<Sums> sums(centres.size());
  double total = 0, worst = -1;
  std::size_t worstAt = 0;
  for (const Piece& part : parts) {
    for (std::size_t j = 0; j < sums.size(); ++j) sums[j].Merge(part.sums[j]);
    total += part.total;
    if (part.worst > worst) worst = part.worst, worstAt = part.worstAt;
  }
  for (std::size_t j = 0; j < centres.size(); ++j) {
    if (sums[j].w > 0) {
      centres[j] = Mean(sums[j]);
    } else if (worst > 0) {
      centres[j] = {s[worstAt].b, s[worstAt].g, s[worstAt].r};
      worst = 0;  // one re-seed per pass: the next worst is known only after reassigning
    }
  }
  return total;
}

}  // namespace

void CColourHistogram::Free::operator()(float* p) const {
  std::free(p);
}

CColourHistogram::CColourHistogram()
    : m_weights(static_cast<float*>(std::calloc(std::size_t{1} << 24, sizeof(float)))) {}

std::vector<COLOURSAMPLE> CColourHistogram::Samples() const {
  std::vector<COLOURSAMPLE> out;
  const std::uint32_t kColours = 1u << 24;
  std::size_t distinct = 0;
  for (std::uint32_t i = 0; i < kColours; ++i) distinct += m_weights[i] > 0;
  if (distinct <= kExactLimit) {
    out.reserve(distinct);
    for (std::uint32_t i = 0; i < kColours; ++i)
      if (m_weights[i] > 0)
        out.push_back({static_cast<float>(i & 255), static_cast<float>((i >> 8) & 255),
                       static_cast<float>(i >> 16), m_weights[i]});
    return out;
  }
  constexpr int kDrop = 8 - kBinBits;
  constexpr std::uint32_t kBins = 1u << (3 * kBinBits);
  std::vector<std::array<float, 4>> bins(kBins, {0, 0, 0, 0});
  for (std::uint32_t i = 0; i < kColours; ++i) {
    const float w = m_weights[i];
    if (!(w > 0)) continue;
    const std::uint32_t b = i & 255, g = (i >> 8) & 255, r = i >> 16;
    auto& bin = bins[((r >> kDrop) << (2 * kBinBits)) | ((g >> kDrop) << kBinBits) | (b >> kDrop)];
    bin[0] += w * static_cast<float>(b);
    bin[1] += w * static_cast<float>(g);
    bin[2] += w * static_cast<float>(r);
    bin[3] += w;
  }
  for (const auto& bin : bins)
    if (bin[3] > 0) out.push_back({bin[0] / bin[3], bin[1] / bin[3], bin[2] / bin[3], bin[3]});
  return out;
}

int SearchPalette(std::vector<COLOURSAMPLE> samples, int maxColors, int passes, RGBQUAD* table) {
  std::memset(table, 0, 256 * sizeof(RGBQUAD));
  maxColors = std::clamp(maxColors, 1, 256);
  if (samples.empty()) return 0;

  std::vector<Box> boxes{{0, samples.size(), SumOf(samples, 0, samples.size())}};
  while (boxes.size() < static_cast<std::size_t>(maxColors)) {
    std::size_t pick = boxes.size();
    double most = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const double e = boxes[i].sums.Error();
      if (e > most && !boxes[i].bFinal && boxes[i].end - boxes[i].begin > 1) most = e, pick = i;
    }
    if (pick == boxes.size()) break;  // every box is one colour
    Box low, high;
    if (!Split(samples, boxes[pick], &low, &high)) {
      boxes[pick].bFinal = true;
      continue;
    }
    boxes[pick] = low;
    boxes.push_back(high);
  }

  std::vector<std::array<float, 3>> centres;
  centres.reserve(boxes.size());
  for (const Box& box : boxes) centres.push_back(Mean(box.sums));

  // As many colours as entries: each keeps its exact colour, nothing to refine.
  if (boxes.size() < samples.size()) {
    double previous = -1;
    for (int pass = 0; pass < passes; ++pass) {
      const double total = LloydPass(samples, centres);
      if (previous >= 0 && previous - total <= kSettled * previous) break;
      previous = total;
    }
  }
  ToTable(centres, table);
  return static_cast<int>(centres.size());
}
