// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/nearest_colour.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int kCells = 1 << 15;
constexpr int kCellSide = 8;

// Squared distance from v to the nearest and the farthest point of [lo, lo + side - 1].
void AxisRange(int v, int lo, int* dmin, int* dmax) {
  const int hi = lo + kCellSide - 1;
  const int near = v < lo ? lo - v : (v > hi ? v - hi : 0);
  const int far = std::max(v - lo, hi - v);
  *dmin += near * near;
  *dmax += far * far;
}
}  // namespace

CNearestColour::CNearestColour(const RGBQUAD* table, int count)
    : m_n(std::clamp(count, 1, 256)), m_start(kCells, -1), m_count(kCells, 0) {
  for (int i = 0; i < m_n; ++i) {
    m_bgr[i][0] = table[i].rgbBlue;
    m_bgr[i][1] = table[i].rgbGreen;
    m_bgr[i][2] = table[i].rgbRed;
  }
  for (int i = 0; i < m_n; ++i) {
    int best = m_n == 1 ? 0 : INT_MAX;
    for (int j = 0; j < m_n; ++j)
      if (j != i) best = std::min(best, Distance(j, m_bgr[i][0], m_bgr[i][1], m_bgr[i][2]));
    m_neighbour[i] = best;
  }
}

void CNearestColour::BuildCell(int cell) {
  const int b = (cell & 31) * kCellSide, g = ((cell >> 5) & 31) * kCellSide,
            r = (cell >> 10) * kCellSide;
  int dmin[256], dmax[256];
  int limit = INT_MAX;
  for (int i = 0; i < m_n; ++i) {
    dmin[i] = dmax[i] = 0;
    AxisRange(m_bgr[i][0], b, &dmin[i], &dmax[i]);
    AxisRange(m_bgr[i][1], g, &dmin[i], &dmax[i]);
    AxisRange(m_bgr[i][2], r, &dmin[i], &dmax[i]);
    limit = std::min(limit, dmax[i]);
  }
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
