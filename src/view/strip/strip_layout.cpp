// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>

#include "platform/rect.h"
#include "view/strip/frame_strip.h"

// Lays the frames out as a row or column of equal tiles and works out zoom steps, scroll sizes and
// the scroll position that shows a tile. The tile size is the canvas size scaled by m_nZoom, so a
// new zoom or direction needs LayoutTiles first and ComputeScrollSizes after it, which reads the
// new tiles. LayoutTiles makes every tile unselected, so ApplyZoom and ApplyTileMode carry the
// selection across it.
int ZoomInStep(int zoom) {
  return zoom < kActualZoom ? zoom + 20 : zoom + 100;
}
// At kActualZoom itself the step out is 20 while the step in is 100. Neither step checks the
// limits.
int ZoomOutStep(int zoom) {
  return zoom > kActualZoom ? zoom - 100 : zoom - 20;
}
// Tests the current zoom, not the one after the step. A zoom outside the limits can go neither
// way.
bool CanZoomIn(int zoom) {
  return zoom >= kMinZoom && zoom < kMaxZoom;
}
bool CanZoomOut(int zoom) {
  return zoom > kMinZoom && zoom <= kMaxZoom;
}
bool CanZoomActual(int zoom) {
  return zoom != kActualZoom;
}

int ScaleByZoom(int v, int zoom) {
  // The product is taken in 64 bits, as 30000000 at zoom 100 would overflow an int. The fraction
  // is dropped toward zero: 7 at zoom 50 gives 3.
  return static_cast<int>(static_cast<std::int64_t>(v) * zoom / 100);
}

// m_arrTiles owns its tiles through raw pointers. Clearing it lets this run again, as in the
// destructor, without a double delete.
void CFrameStrip::DeleteTiles() {
  for (FRAMETILE* t : m_arrTiles) delete t;
  m_arrTiles.clear();
}

// Reads m_nFrameCount, m_nZoom and m_nTileMode, so they must be set before. With no frames the old
// tile size stays.
void CFrameStrip::LayoutTiles() {
  DeleteTiles();
  if (m_nFrameCount == 0) return;
  CGifViewerDoc* doc = GetStripDocument();
  m_nTileHeight = ScaleByZoom(doc->m_nScreenHeight, m_nZoom);
  m_nTileWidth = ScaleByZoom(doc->m_nScreenWidth, m_nZoom);
  m_arrTiles.reserve(static_cast<std::size_t>(m_nFrameCount));
  for (int i = 0; i < m_nFrameCount; ++i) {
    auto* t = new FRAMETILE{};
    if (m_nTileMode == kTileModeHorizontal) {
      t->rcTile.left = i * (m_nTileWidth + kTileGap) + kStripLead;
      t->rcTile.top = kStripSide;
      t->rcTile.right = t->rcTile.left + m_nTileWidth;
      t->rcTile.bottom = m_nTileHeight + kStripSide;
    } else {
      t->rcTile.left = kStripSide;
      t->rcTile.right = m_nTileWidth + kStripSide;
      t->rcTile.top = i * (m_nTileHeight + kTileGap) + kStripLead;
      t->rcTile.bottom = t->rcTile.top + m_nTileHeight;
    }
    t->bSelected = FALSE;
    m_arrTiles.push_back(t);
  }
}

StripScrollSizes CFrameStrip::ComputeScrollSizes() {
  if (m_nTileMode == kTileModeHorizontal) {
    // The total includes a gap after the last tile.
    m_nTotalWidth = m_nFrameCount * (m_nTileWidth + kTileGap) + kStripLead;
    m_nTotalHeight = m_nTileHeight + 2 * kStripSide;
  } else {
    m_nTotalWidth = m_nTileWidth + 2 * kStripSide;
    m_nTotalHeight = m_nFrameCount * (m_nTileHeight + kTileGap) + kStripLead;
  }
  StripScrollSizes s{};
  s.total = SIZE{m_nTotalWidth, m_nTotalHeight};
  if (!m_arrTiles.empty()) {
    const RECT& r = m_arrTiles[0]->rcTile;
    // One tile step, for both the page and the line.
    s.page = SIZE{r.right - r.left + kTileGap, r.bottom - r.top + kTileGap};
    s.line = s.page;
    s.hasTiles = true;
  }
  return s;
}

bool CFrameStrip::ApplyZoom(int nZoom) {
  if (nZoom == m_nZoom) return false;
  // Taken before LayoutTiles, which deletes the tiles that hold the flags.
  std::vector<int> sel = GetSelIndices();
  m_nZoom = nZoom;
  LayoutTiles();
  // m_nSelCount is still right: the same tiles are selected again.
  for (int i : sel) {
    if (i < static_cast<int>(m_arrTiles.size()))
      m_arrTiles[static_cast<std::size_t>(i)]->bSelected = TRUE;
  }
  ComputeScrollSizes();
  return true;
}

bool CFrameStrip::ApplyTileMode(int nMode) {
  if (nMode == m_nTileMode) return false;
  StoreSelection();
  m_nTileMode = nMode;
  LayoutTiles();
  ComputeScrollSizes();
  RestoreSelection();
  return true;
}

// Returns false and leaves pTarget alone when the index is bad, the whole strip fits, or the tile
// shows enough already. Without bWhole, a visible top left corner is enough.
bool CFrameStrip::ComputeEnsureVisible(int nIndex, int cw, int ch, POINT pos, POINT* pTarget,
                                       bool bWhole) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_arrTiles.size())) return false;
  const bool horizontal = m_nTileMode == kTileModeHorizontal;
  if (horizontal ? m_nTotalWidth <= cw : m_nTotalHeight <= ch) return false;
  const RECT& tile = m_arrTiles[static_cast<std::size_t>(nIndex)]->rcTile;
  // Along the strip: the tile's start and end, the shown span's start and length.
  const int start = horizontal ? tile.left : tile.top;
  const int end = horizontal ? tile.right : tile.bottom;
  const int shown = horizontal ? pos.x : pos.y;
  const int length = horizontal ? cw : ch;
  if (bWhole) {
    if (start >= shown && end <= shown + length) return false;
  } else {
    const RECT visible{pos.x, pos.y, pos.x + cw, pos.y + ch};
    const POINT corner{tile.left, tile.top};
    if (PtInRect(&visible, corner)) return false;
  }
  constexpr int kMargin = 6;
  // A tile behind the view, or too long to fit with its margins, is aligned by its start, others
  // by their end. With length 300 and shown 0, a tile from 500 to 600 gives 306, so the view ends
  // 6 pixels past it.
  const bool fromStart = shown >= start || (bWhole && end - start + 2 * kMargin > length);
  const int to = fromStart ? start - kMargin : end + kMargin - length;
  const int clamped = to < 0 ? 0 : to;
  *pTarget = horizontal ? POINT{clamped, 0} : POINT{0, clamped};
  return true;
}

// Also serves as the range check for the drawing methods, which index m_arrTiles right after it.
BOOL CFrameStrip::IsTileVisible(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_arrTiles.size())) return FALSE;
  RECT visible = GetVisibleRect();
  RECT meet;
  return IntersectRect(&meet, &visible, &m_arrTiles[static_cast<std::size_t>(nIndex)]->rcTile);
}
