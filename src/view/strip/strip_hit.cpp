// SPDX-License-Identifier: GPL-3.0-or-later
// Where the pointer is on the strip, and the rubber band.

#include <algorithm>

#include "platform/rect.h"
#include "view/strip/frame_strip.h"

namespace {

// The frame's image as its tile shows it, relative to the tile's corner.
RECT ImageInTile(const CGifFrame& f, int zoom) {
  // Place and size are scaled apart, each dropping its fraction: at zoom 50, left 3 and width 3
  // give 1 to 2, although the canvas edge 6 alone would scale to 3.
  const int left = ScaleByZoom(f.m_nLeft, zoom);
  const int top = ScaleByZoom(f.m_nTop, zoom);
  return RECT{left, top, left + ScaleByZoom(f.m_nWidth, zoom),
              top + ScaleByZoom(f.m_nHeight, zoom)};
}

}  // namespace

// Returns -1 in the gaps between tiles and, with bImageOnly, also on a part of the tile that the
// image does not cover.
int CFrameStrip::HitTestTile(int x, int y, BOOL bImageOnly) const {
  const POINT pt{x, y};
  for (std::size_t i = 0; i < m_arrTiles.size(); ++i) {
    const RECT& rc = m_arrTiles[i]->rcTile;
    if (!PtInRect(&rc, pt)) continue;
    if (!bImageOnly) return static_cast<int>(i);
    const CGifFrame* f = GetStripDocument()->GetFrame(static_cast<int>(i));
    if (!f) return -1;
    RECT image = ImageInTile(*f, m_nZoom);
    OffsetRect(&image, rc.left, rc.top);
    RECT shown;
    // An image reaching past the canvas counts only where the tile shows it; without any overlap
    // the answer is -1.
    return IntersectRect(&shown, &image, &rc) && PtInRect(&shown, pt) ? static_cast<int>(i) : -1;
  }
  return -1;
}

// The result is relative to the tile's corner, as DrawBand expects its points. A bad tile index
// gives 0, 0.
POINT CFrameStrip::ClampPointToTile(int x, int y, int nTile, BOOL bToImage) const {
  if (nTile < 0 || nTile >= static_cast<int>(m_arrTiles.size())) return POINT{};
  const RECT& rc = m_arrTiles[static_cast<std::size_t>(nTile)]->rcTile;
  POINT p{x - rc.left, y - rc.top};
  const CGifFrame* f = bToImage ? GetStripDocument()->GetFrame(nTile) : nullptr;
  if (f) {
    const RECT image = ImageInTile(*f, m_nZoom);
    // std::clamp needs its low bound not above the high one, hence the std::max.
    p.x = std::clamp(p.x, image.left, std::max(image.left, image.right));
    p.y = std::clamp(p.y, image.top, std::max(image.top, image.bottom));
  }
  // Comes after the image clamp, since an image may lie partly off the canvas. The far edge is
  // allowed: a width of 100 gives 0 to 100, so a band can span the whole tile.
  p.x = std::clamp<LONG>(p.x, 0, std::max(0, m_nTileWidth));
  p.y = std::clamp<LONG>(p.y, 0, std::max(0, m_nTileHeight));
  return p;
}

// Drawing the same band twice restores the pixels, so a band is removed by a second call with the
// same points and tile.
void CFrameStrip::DrawBand(HDC hdc, int x1, int y1, int x2, int y2, int nTile) {
  if (!IsTileVisible(nTile)) return;
  const RECT& rc = m_arrTiles[static_cast<std::size_t>(nTile)]->rcTile;
  const int oldMode = SetROP2(hdc, R2_NOTXORPEN);
  HGDIOBJ oldPen = SelectObject(hdc, m_penBand);
  // No fill: under NOT-XOR the inside stays as it is, as a white brush would leave it.
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, std::min(x1, x2) + rc.left, std::min(y1, y2) + rc.top, std::max(x1, x2) + rc.left,
            std::max(y1, y2) + rc.top);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  SetROP2(hdc, oldMode);
}

// Goes from tile pixels to canvas pixels, so m_nZoom must not be 0. At zoom 200, 30 and 31 both
// become 15, and the band is then widened to 15 to 16 so that it is never empty.
RECT CFrameStrip::BandToCanvas(POINT ptStart, POINT ptEnd) const {
  auto toCanvas = [this](LONG v) { return static_cast<LONG>(v * 100 / m_nZoom); };
  RECT r{toCanvas(std::min(ptStart.x, ptEnd.x)), toCanvas(std::min(ptStart.y, ptEnd.y)),
         toCanvas(std::max(ptStart.x, ptEnd.x)), toCanvas(std::max(ptStart.y, ptEnd.y))};
  if (r.right == r.left) r.right = r.left + 1;
  if (r.bottom == r.top) r.bottom = r.top + 1;
  return r;
}
