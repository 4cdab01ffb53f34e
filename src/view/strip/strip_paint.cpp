// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "image/dib_draw.h"
#include "platform/gdi/scoped.h"
#include "platform/rect.h"
#include "view/strip/frame_strip.h"
#include "view/strip/strip_composition.h"

// Creates the pens and brushes of the strip and paints its tiles and selection marks with them.
// PaintRect builds the area in a memory bitmap and draws only the tiles that reach into it, while
// DrawAllTiles draws straight to the DC it is given. Both go through DrawTile, which puts a tile
// together in its own bitmap, from the composed picture or the frame's own image, and copies it
// over in one step. Marks are erased by drawing the same outline in the background colour.
CFrameStrip::CFrameStrip() {
  // System colours are read once, here: a later palette change does not recolour the view.
  m_penTileBorder = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  m_penInsertMark = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  m_penEraseMark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_MENU));
  m_penSelect = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_HIGHLIGHT));
  m_penUnselect = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_MENU));
  m_penBand = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  m_brushTile = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  m_brushView = CreateSolidBrush(GetSysColor(COLOR_MENU));
}

CFrameStrip::~CFrameStrip() {
  for (HGDIOBJ obj : {static_cast<HGDIOBJ>(m_penTileBorder), static_cast<HGDIOBJ>(m_penInsertMark),
                      static_cast<HGDIOBJ>(m_penEraseMark), static_cast<HGDIOBJ>(m_penSelect),
                      static_cast<HGDIOBJ>(m_penUnselect), static_cast<HGDIOBJ>(m_penBand),
                      static_cast<HGDIOBJ>(m_brushTile), static_cast<HGDIOBJ>(m_brushView)}) {
    // GDI does not delete a pen or brush that is still selected into a DC, which is why the
    // drawing methods select the old ones back.
    DeleteObject(obj);
  }
  DeleteTiles();
}

// The result is in canvas coordinates, and empty when the frame lies wholly off the canvas. On a
// canvas 100 wide, a frame at left -10 with width 50 gives 0 to 40.
RECT OnCanvasPart(const CGifFrame& f, int canvasWidth, int canvasHeight) {
  RECT image{f.m_nLeft, f.m_nTop, f.m_nLeft + f.m_nWidth, f.m_nTop + f.m_nHeight};
  RECT canvas{0, 0, canvasWidth, canvasHeight};
  RECT part;
  IntersectRect(&part, &image, &canvas);
  return part;
}

namespace {

// How far the selection mark (a 2-pixel pen on the tile inflated by 3 and 4) reaches out.
constexpr int kMarkReach = 4;

}  // namespace

void CFrameStrip::DrawTile(HDC hdc, int nIndex) {
  if (!IsTileVisible(nIndex)) return;
  CGifViewerDoc* doc = GetStripDocument();
  CGifFrame* f = doc->GetFrame(nIndex);
  if (!f || !f->m_hDIB) return;
  const RECT rc = m_arrTiles[static_cast<std::size_t>(nIndex)]->rcTile;

  RECT border = rc;
  // The border lies just outside the tile, so the final copy of the tile does not cover it.
  InflateRect(&border, 1, 1);
  HGDIOBJ oldPen = SelectObject(hdc, m_penTileBorder);
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, border.left, border.top, border.right, border.bottom);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);

  CPaletteSelection pal(hdc, f->m_hPalette, TRUE);
  const int w = m_nTileWidth, h = m_nTileHeight;
  CMemoryDC tileDC(hdc, CreateCompatibleBitmap(hdc, w, h), true);
  if (!tileDC) return;
  CPaletteSelection tilePal(tileDC.get(), f->m_hPalette, TRUE);
  RECT all{0, 0, w, h};
  // This background stays wherever the image does not reach, and fills the whole tile when no
  // picture can be made.
  FillRect(tileDC.get(), &all, m_brushTile);

  if (m_bShowComposed) {
    DrawComposedTile(tileDC.get(), nIndex, w, h);
    BitBlt(hdc, rc.left, rc.top, w, h, tileDC.get(), 0, 0, SRCCOPY);
    return;
  }
  void* bits = nullptr;
  CMemoryDC imageDC(hdc, CreateDIBSectionFromDIB(f->m_hDIB, f->m_hPalette, &bits), true);
  if (imageDC) {
    // With m_bShowTransparent off, the transparent index is shown as white.
    if (f->m_bTransparent == 1 && !m_bShowTransparent && f->m_nTransIndex >= 0) {
      // Only the section's entry changes: the frame and other entries of the same colour
      // keep theirs.
      const RGBQUAD white{255, 255, 255, 0};
      SetDIBColorTable(imageDC.get(), static_cast<UINT>(f->m_nTransIndex), 1, &white);
    }
    // part is in canvas pixels; taking off the frame's corner turns it into image pixels. A frame
    // at left -10 is read from its column 10 and drawn at column 0 of the tile.
    RECT part = OnCanvasPart(*f, doc->m_nScreenWidth, doc->m_nScreenHeight);
    if (!IsRectEmpty(&part)) {
      const int sw = part.right - part.left, sh = part.bottom - part.top;
      StretchBlt(tileDC.get(), std::max(0, ScaleByZoom(f->m_nLeft, m_nZoom)),
                 std::max(0, ScaleByZoom(f->m_nTop, m_nZoom)), ScaleByZoom(sw, m_nZoom),
                 ScaleByZoom(sh, m_nZoom), imageDC.get(), part.left - f->m_nLeft,
                 part.top - f->m_nTop, sw, sh, SRCCOPY);
    }
  }
  BitBlt(hdc, rc.left, rc.top, w, h, tileDC.get(), 0, 0, SRCCOPY);
}

// Drawing and erasing share this outline and pen width, so an erase covers just what was drawn.
void CFrameStrip::DrawMarkWith(HDC hdc, int nIndex, HPEN pen) {
  if (!IsTileVisible(nIndex)) return;
  const RECT& rc = m_arrTiles[static_cast<std::size_t>(nIndex)]->rcTile;
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  // A 1-pixel gap of background stays between the mark and the tile border.
  Rectangle(hdc, rc.left - 3, rc.top - 3, rc.right + 4, rc.bottom + 4);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
}

void CFrameStrip::DrawSelectionMark(HDC hdc, int nIndex) {
  DrawMarkWith(hdc, nIndex, m_penSelect);
}

// m_penUnselect has the same system colour as m_brushView, so the mark melts into the background.
void CFrameStrip::EraseSelectionMark(HDC hdc, int nIndex) {
  DrawMarkWith(hdc, nIndex, m_penUnselect);
}

void CFrameStrip::DrawAllSelectionMarks(HDC hdc) {
  for (std::size_t i = 0; i < m_arrTiles.size(); ++i) {
    if (m_arrTiles[i]->bSelected) DrawSelectionMark(hdc, static_cast<int>(i));
  }
}

void CFrameStrip::EraseAllSelectionMarks(HDC hdc) {
  for (std::size_t i = 0; i < m_arrTiles.size(); ++i) {
    if (m_arrTiles[i]->bSelected) EraseSelectionMark(hdc, static_cast<int>(i));
  }
}

void CFrameStrip::DrawAllTiles(HDC hdc) {
  // Keeps m_bComposeRun set until the method returns. Runs must not nest, since the end of the
  // inner one clears the flag for the outer one too.
  CComposeRun run(m_bComposeRun);
  for (std::size_t i = 0; i < m_arrTiles.size(); ++i) {
    const int n = static_cast<int>(i);
    if (m_arrTiles[i]->bSelected) {
      DrawSelectionMark(hdc, n);
    } else {
      // Nothing here clears the background, so a mark left from an earlier selection has to be
      // painted over.
      EraseSelectionMark(hdc, n);
    }
    DrawTile(hdc, n);
  }
}

// Wipes the last n of nDocFrames tiles: with 10 and 3 these are 9, 8 and 7. It needs their
// rectangles, so it must run before the tiles are deleted or laid out anew.
void CFrameStrip::EraseTiles(HDC hdc, int nDocFrames, int n) {
  for (int i = 0; i < n; ++i) {
    const int index = nDocFrames - i - 1;
    if (index < 0 || index >= static_cast<int>(m_arrTiles.size())) continue;
    RECT r = m_arrTiles[static_cast<std::size_t>(index)]->rcTile;
    // Eight pixels take in the border, the selection mark and an insert marker beside the tile.
    InflateRect(&r, 8, 8);
    FillRect(hdc, &r, m_brushView);
  }
}

// Without a memory bitmap it draws straight to hdc; the result is the same but is built up on the
// target.
void CFrameStrip::PaintRect(HDC hdc, const RECT& rc) {
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return;
  HDC memDC = CreateCompatibleDC(hdc);
  HBITMAP memBmp = memDC ? CreateCompatibleBitmap(hdc, w, h) : nullptr;
  HDC target = hdc;
  HGDIOBJ oldBmp = nullptr;
  if (memBmp) {
    oldBmp = SelectObject(memDC, memBmp);
    // Logical coordinates inside rc land in the buffer.
    SetViewportOrgEx(memDC, -rc.left, -rc.top, nullptr);
    target = memDC;
  }
  FillRect(target, &rc, m_brushView);
  CComposeRun run(m_bComposeRun);
  bool met = false;
  for (std::size_t i = 0; i < m_arrTiles.size(); ++i) {
    // The tile's reach includes its border and selection mark, so a repaint of the margin
    // alone does not lose the mark.
    RECT reach = m_arrTiles[i]->rcTile, meet;
    InflateRect(&reach, kMarkReach, kMarkReach);
    if (IntersectRect(&meet, &reach, &rc)) {
      met = true;
      // An unselected tile needs no erasing here, as the fill above has already cleared its
      // surroundings.
      if (m_arrTiles[i]->bSelected) DrawSelectionMark(target, static_cast<int>(i));
      DrawTile(target, static_cast<int>(i));
    } else if (met) {
      break;  // the tiles run along the strip: none further on can meet rc
    }
  }
  if (memBmp) {
    // The source corner is rc's as well, because the shifted viewport origin still maps it to the
    // buffer's first pixel.
    BitBlt(hdc, rc.left, rc.top, w, h, memDC, rc.left, rc.top, SRCCOPY);
    // The bitmap must leave the DC first, or DeleteObject would fail and leak it.
    SelectObject(memDC, oldBmp);
    DeleteObject(memBmp);
  }
  if (memDC) DeleteDC(memDC);
}
