// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exact nearest palette entry (squared RGB distance, the lowest index on ties) for any colour.
// The colour cube is cut into 32 x 32 x 32 cells; a cell keeps only the entries that can be
// nearest to some colour inside it, so a look-up compares a handful of entries, not the table.

#include <cstdint>
#include <vector>

#include "platform/wintypes.h"

class CNearestColour {
 public:
  // `count` entries of `table` (1 to 256).
  CNearestColour(const RGBQUAD* table, int count);

  int Find(int blue, int green, int red) {
    const int cell = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
    if (m_start[cell] < 0) BuildCell(cell);
    const std::uint8_t* c = m_candidates.data() + m_start[cell];
    const int n = m_count[cell];
    int best = c[0];
    int bestDist = Distance(best, blue, green, red);
    for (int i = 1; i < n; ++i) {
      const int d = Distance(c[i], blue, green, red);
      if (d < bestDist) bestDist = d, best = c[i];
    }
    return best;
  }
  // Squared distance from entry `index` to its nearest other entry (0 for a table of one).
  int NeighbourDistance(int index) const { return m_neighbour[index]; }
  int Count() const { return m_n; }
  const int* Entry(int index) const { return m_bgr[index]; }
  // Makes every cell, so that Find no longer writes and threads may share the object.
  void BuildAll();

 private:
  int Distance(int i, int b, int g, int r) const {
    const int db = m_bgr[i][0] - b, dg = m_bgr[i][1] - g, dr = m_bgr[i][2] - r;
    return db * db + dg * dg + dr * dr;
  }
  void BuildCell(int cell);

  int m_n;
  int m_bgr[256][3];
  alignas(32) int m_axis[3][256] = {};  // m_bgr by axis
  int m_neighbour[256];
  std::vector<std::int32_t> m_start;
  std::vector<std::uint16_t> m_count;
  std::vector<std::uint8_t> m_candidates;
};
