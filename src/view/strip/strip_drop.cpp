// SPDX-License-Identifier: GPL-3.0-or-later
// Where a drop lands on the strip, the marker that shows it, and the reorder of a move.

#include <algorithm>

#include "platform/gdi/draw.h"
#include "platform/rect.h"
#include "view/strip/frame_strip.h"

// Turns a pointer position into an insert position, draws or wipes the marker there, and moves the
// selected frames to it. Positions run from 0, before the first tile, to the tile count, after the
// last. DropIndexAt finds the tile and which half of it was hit, and DropPositionAt makes a
// position of that. Hit test and marker follow m_nTileMode, so left and right in a row become top
// and bottom in a column.
int CFrameStrip::DropIndexAt(POINT pt, BOOL* pLeading) const {
  const bool horz = m_nTileMode == kTileModeHorizontal;
  for (std::size_t i = 0; i < m_arrTiles.size(); ++i) {
    RECT rc = m_arrTiles[i]->rcTile;
    LONG& lead = horz ? rc.left : rc.top;
    LONG& trail = horz ? rc.right : rc.bottom;
    // lead and trail refer into rc, so this widens the rectangle that is tested. Neighbours
    // overlap in the gap, where the lower index wins and its trailing half is hit.
    lead = i == 0 ? 1 : lead - kTileGap;
    trail += kTileGap;
    if (!PtInRect(&rc, pt)) continue;
    const LONG along = horz ? pt.x : pt.y;
    *pLeading = along <= (lead + trail) / 2 ? TRUE : FALSE;
    return static_cast<int>(i);
  }
  return -1;
}

// The trailing half of tile 2 gives 3, as does the leading half of tile 3. A point on no tile
// gives -1, but an empty strip gives 0.
int CFrameStrip::DropPositionAt(POINT pt) const {
  if (m_arrTiles.empty()) return 0;
  BOOL leading = FALSE;
  const int i = DropIndexAt(pt, &leading);
  if (i < 0) return -1;
  return leading ? i : i + 1;
}

void CFrameStrip::DrawInsertMark(HDC hdc, int d, BOOL bErase) {
  const int n = static_cast<int>(m_arrTiles.size());
  if (n == 0 || d < 0 || d > n) return;
  // The marker hangs behind tile d - 1; only position 0 is drawn in front of its tile.
  const RECT& tile = m_arrTiles[static_cast<std::size_t>(d == 0 ? 0 : d - 1)]->rcTile;
  const bool horz = m_nTileMode == kTileModeHorizontal;
  // c runs along the strip, the marker's two lines across it from lo to hi.
  const int c = d == 0 ? (horz ? tile.left : tile.top) - 4 : (horz ? tile.right : tile.bottom) + 4;
  const int lo = horz ? tile.top : tile.left;
  const int hi = horz ? tile.bottom : tile.right;
  auto line = [&](int c1, int a1, int c2, int a2) {
    if (horz) {
      MoveToEx(hdc, c1, a1, nullptr);
      LineTo(hdc, c2, a2);
    } else {
      MoveToEx(hdc, a1, c1, nullptr);
      LineTo(hdc, a2, c2);
    }
  };
  HGDIOBJ oldPen = SelectObject(hdc, bErase ? m_penEraseMark : m_penInsertMark);
  line(c, lo - 6, c, hi + 6);
  line(c - 1, lo - 6, c - 1, hi + 6);
  line(c - 3, lo - 6, c + 3, lo - 6);
  line(c - 3, hi + 6, c + 3, hi + 6);
  line(c - 2, lo - 5, c + 2, lo - 5);
  line(c - 2, hi + 5, c + 2, hi + 5);
  SelectObject(hdc, oldPen);
  if (!bErase) return;
  // Wiping can cut into the selection marks beside the marker, so selected neighbours get theirs
  // drawn again.
  for (int t : {d, d + 1, d - 1}) {
    if (t >= 0 && t < n && IsTileSelected(t)) DrawSelectionMark(hdc, t);
  }
}

// The selected frames keep their order and land before the anchor, the first unselected frame at
// or after d, or at the end without one. With A B C D, A and C selected and d 3, the anchor is D
// and the result B A C D. Only the frame list changes; the tiles and their selected flags stay as
// they are.
void CFrameStrip::MoveSelectedFramesTo(int d) {
  std::vector<CGifFrame*>& list = GetStripDocument()->m_frameList;
  const int n = static_cast<int>(std::min(list.size(), m_arrTiles.size()));
  int t = std::max(d, 0);
  while (t < n && IsTileSelected(t)) ++t;
  CGifFrame* anchor = t < n ? list[static_cast<std::size_t>(t)] : nullptr;
  std::vector<CGifFrame*> moved;
  for (int i = 0; i < n; ++i) {
    if (IsTileSelected(i)) moved.push_back(list[static_cast<std::size_t>(i)]);
  }
  for (CGifFrame* f : moved) {
    list.erase(std::find(list.begin(), list.end(), f));
    // Looked up anew each time, because the erase shifts the anchor and invalidates iterators.
    auto at = anchor ? std::find(list.begin(), list.end(), anchor) : list.end();
    list.insert(at, f);
  }
}
