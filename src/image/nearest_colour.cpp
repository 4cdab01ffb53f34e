// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/nearest_colour.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int kCells = 1 << 15;
constexpr int kCellSide = 8;
}  // namespace

CNearestColour::CNearestColour(const RGBQUAD* table, int count)
    : m_n(std::clamp(count, 1, 256)), m_start(kCells, -1), m_count(kCells, 0) {
  for (int i = 0; i < m_n; ++i) {
    m_bgr[i][0] = table[i].rgbBlue;
    m_bgr[i][1] = table[i].rgbGreen;
    m_bgr[i][2] = table[i].rgbRed;
    for (int a = 0; a < 3; ++a) m_axis[a][i] = m_bgr[i][a];
  }
  for (int i = 0; i < m_n; ++i) {
    int best = m_n == 1 ? 0 : INT_MAX;
    for (int j = 0; j < m_n; ++j)
      if (j != i) best = std::min(best, Distance(j, m_bgr[i][0], m_bgr[i][1], m_bgr[i][2]));
    m_neighbour[i] = best;
  }
}

void CNearestColour::BuildCell(int cell) {
  const int lows[3] = {(cell & 31) * kCellSide, ((cell >> 5) & 31) * kCellSide,
                       (cell >> 10) * kCellSide};
  alignas(32) int dmin[256] = {};
  alignas(32) int dmax[256] = {};
  // Squared distances from each entry to the nearest and the farthest point of the cell, one
  // axis at a time over whole arrays (a fixed count, so that the loops vectorise): this runs
  // for every cell a picture touches. Entries past m_n are never read below.
  for (int a = 0; a < 3; ++a) {
    const int lo = lows[a], hi = lo + kCellSide - 1;
    const int* v = m_axis[a];
    for (int i = 0; i < 256; ++i) {
      const int near = std::max(std::max(lo - v[i], v[i] - hi), 0);
      const int far = std::max(v[i] - lo, hi - v[i]);
      dmin[i] += near * near;
      dmax[i] += far * far;
    }
  }
  const int limit = *std::min_element(dmax, dmax + m_n);
  // An entry farther from every point of the cell than some other entry's worst case can
  // never be the nearest there; ascending order keeps the lowest index first on ties.
  m_start[cell] = static_cast<std::int32_t>(m_candidates.size());
  for (int i = 0; i < m_n; ++i)
    if (dmin[i] <= limit) m_candidates.push_back(static_cast<std::uint8_t>(i));
  m_count[cell] = static_cast<std::uint16_t>(m_candidates.size() - m_start[cell]);
}

void CNearestColour::BuildAll() {
  for (int cell = 0; cell < kCells; ++cell)
    if (m_start[cell] < 0) BuildCell(cell);
}
