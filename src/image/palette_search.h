// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The refined palette search: a weighted histogram of the colours, a variance median cut that
// splits where the squared error of the two halves is least, then k-means (Lloyd) passes.
// It minimises the plain squared RGB error, which is what PSNR measures.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wintypes.h"

struct COLOURSAMPLE {
  float b, g, r;
  float w;
};

// Weights of exact 24-bit colours; a weight is how much a colour matters (its pixels, times how
// long a frame shows them).
class CColourHistogram {
 public:
  CColourHistogram();
  // False when the table could not be allocated.
  bool IsValid() const { return m_weights != nullptr; }
  void Add(const BYTE* bgr, float weight) {
    m_weights[(std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0]] += weight;
  }
  void AddRow(const BYTE* bgr, int width, float weight) {
    for (int x = 0; x < width; ++x, bgr += 3) Add(bgr, weight);
  }
  // Exact colours when there are few of them, otherwise 7-bit cells at the mean of their colours.
  std::vector<COLOURSAMPLE> Samples() const;

  // What the histogram allocates.
  static constexpr std::uint64_t kBytes = std::uint64_t{4} << 24;

 private:
  struct Free {
    void operator()(float* p) const;
  };
  std::unique_ptr<float[], Free> m_weights;
};

// Fills `table` with at most `maxColors` entries (zeros after them, up to 256); returns the
// number made, 0 when there were no samples. `passes` k-means passes refine the median cut.
int SearchPalette(std::vector<COLOURSAMPLE> samples, int maxColors, int passes, RGBQUAD* table);
