// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/logic/palette_core.h"

#include <algorithm>
#include <cstring>

#include "image/dib.h"
#include "model/gif_frame.h"
#include "platform/gdi/scoped.h"
#include "platform/rect.h"

namespace {

// Computes the palette dialog's layout around an image and holds the colour editing behind it.
// MakeWorkingCopies comes first: it builds a palette and a copy of the frame's DIB, and fills
// m_colors, from which the grid is painted. A change of colour then goes through SelectIndex,
// RecordColorChange and RebuildWorkImage, tied together by m_nSelIndex; the frame's own DIB is
// only read. The cell functions need the grid rectangle and cell sizes set, and unselected cells
// need the pens from CreatePens.
int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}
RECT At(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

}  // namespace

// All distances are measured in the template t and applied to out, so t has to stay unchanged
// throughout. Fields not assigned below keep their template values.
PALETTELAYOUT ComputePaletteLayout(const PALETTELAYOUT& t, int nImageWidth, int nImageHeight,
                                   int nBelowCanvas) {
  PALETTELAYOUT out = t;
  const int marginLeft = t.canvas.left, marginTop = t.canvas.top;
  const int gap = t.grid.left - t.canvas.right;

  // Division rounds down, so the grid shrinks to whole cells. A cell is at least one pixel, as a
  // size of 0 could not be divided by when a point is turned into an index.
  out.cxCell = std::max(1, Width(t.grid) / kPaletteGridCells);
  out.cyCell = std::max(1, Height(t.grid) / kPaletteGridCells);
  const int gridWidth = out.cxCell * kPaletteGridCells;
  const int gridHeight = out.cyCell * kPaletteGridCells;
  // The grid keeps its right edge and its top.
  const int gridLeft = t.grid.right - gridWidth;

  int cw = std::min(nImageWidth, kPaletteCanvasMaxWidth);
  int ch = std::min(nImageHeight, kPaletteCanvasMaxHeight);
  // The lower bound comes after the upper one and so wins: the canvas is never smaller than the
  // grid beside it.
  cw = std::max(cw, gridWidth);
  ch = std::max(ch, gridHeight);

  // The bracket is the grid plus all to its right. With a template client of 400 and a grid 160
  // wide ending at 380, gridLeft is 220 and the bracket 180; a canvas of 300 with gap and margin
  // of 10 gives 500. The grid then ends at 480, still 20 from the edge.
  out.client.cx = cw + gap + marginLeft + (t.client.cx - gridLeft);
  out.client.cy = ch + marginTop + nBelowCanvas;

  out.canvas = At(marginLeft, marginTop, cw, ch);
  out.grid = At(out.canvas.right + gap, out.canvas.top, gridWidth, gridHeight);

  // Buttons at the bottom right keep their distances to both edges.
  auto followCorner = [&](const RECT& r) {
    return At(out.client.cx - (t.client.cx - r.left), out.client.cy - (t.client.cy - r.top),
              Width(r), Height(r));
  };
  // The colour controls keep their distance to the right edge and to the grid's bottom.
  auto followGrid = [&](const RECT& r) {
    return At(out.client.cx - (t.client.cx - r.left), out.grid.bottom + (r.top - t.grid.bottom),
              Width(r), Height(r));
  };
  out.ok = followCorner(t.ok);
  out.cancel = followCorner(t.cancel);
  out.change = followGrid(t.change);
  out.label = followGrid(t.label);
  out.value = followGrid(t.value);
  out.line = At(marginLeft, out.client.cy - (t.client.cy - t.line.top), out.grid.right - marginLeft,
                Height(t.line));
  // Right-aligned under the canvas; nBelowCanvas has to leave height for it.
  out.zoomBar = At(out.canvas.right - kZoomBarWidth, out.canvas.bottom + kZoomBarGap, kZoomBarWidth,
                   kZoomBarHeight);
  return out;
}

CPaletteDlgCore::CPaletteDlgCore(CGifFrame* pFrame, BOOL bPickMode)
    : m_pFrame(pFrame), m_bPickMode(bPickMode) {
  // Pick mode starts on the frame's transparent index, or on -1, no selection, if it has none.
  if (m_bPickMode)
    m_nSelIndex = (pFrame && pFrame->m_bTransparent) ? static_cast<int>(pFrame->m_nTransIndex) : -1;
  if (pFrame) {
    m_nImageWidth = pFrame->m_nWidth;
    m_nImageHeight = pFrame->m_nHeight;
  }
}

// The palette, the working DIB, the change records and the pens are owned here; the frame is
// borrowed and left alone.
CPaletteDlgCore::~CPaletteDlgCore() {
  if (m_hPal) DeleteObject(m_hPal);
  if (m_hWorkDIB) GlobalFree(m_hWorkDIB);
  for (PALETTECHANGE* change : m_arrChanges) delete change;
  m_arrChanges.clear();
  if (m_penLight) DeleteObject(m_penLight);
  if (m_penShadow) DeleteObject(m_penShadow);
}

BOOL CPaletteDlgCore::MakeWorkingCopies() {
  if (!m_pFrame || !m_pFrame->m_hDIB) return FALSE;
  m_hPal = CreateDIBPalette(m_pFrame->m_hDIB);
  // GlobalSize may be more than was asked for at allocation; the whole block is copied, so the
  // sizes agree.
  const std::size_t size = GlobalSize(m_pFrame->m_hDIB);
  m_hWorkDIB = GlobalAlloc(GHND, size);
  if (m_hWorkDIB) {
    CGlobalLock src(m_pFrame->m_hDIB), dst(m_hWorkDIB);
    if (src && dst) std::memcpy(dst.get(), src.get(), size);
  }
  // Entries beyond the palette's end stay black.
  std::fill(std::begin(m_colors), std::end(m_colors), COLORREF{0});
  PALETTEENTRY entries[256]{};
  const UINT n = m_hPal ? GetPaletteEntries(m_hPal, 0, 256, entries) : 0;
  // A count of 0 with no buffer asks GetPaletteEntries for the number of entries in the palette.
  m_nColors = static_cast<int>(m_hPal ? GetPaletteEntries(m_hPal, 0, 0, nullptr) : 0);
  for (UINT i = 0; i < n; ++i)
    m_colors[i] = RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
  // After a failure the half that was made stays in its member, and the destructor frees it.
  return m_hPal && m_hWorkDIB;
}

// The old pens are deleted first, so this can be called again when the system colours change.
void CPaletteDlgCore::CreatePens() {
  if (m_penLight) DeleteObject(m_penLight);
  if (m_penShadow) DeleteObject(m_penShadow);
  m_penLight = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
  m_penShadow = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
}

RECT CPaletteDlgCore::GetCellRect(int nIndex) const {
  const int column = nIndex % kPaletteGridCells, row = nIndex / kPaletteGridCells;
  return At(m_rcGrid.left + column * m_cxCell, m_rcGrid.top + row * m_cyCell, m_cxCell, m_cyCell);
}

// The inverse of GetCellRect: with cells 10 wide and the grid at 100, x = 125 is column 2. The
// point must lie in the grid, as from HitZone; division truncates toward zero, so a point just
// left of it would also give column 0.
int CPaletteDlgCore::IndexFromPoint(POINT pt) const {
  return (pt.x - m_rcGrid.left) / m_cxCell + ((pt.y - m_rcGrid.top) / m_cyCell) * kPaletteGridCells;
}

int CPaletteDlgCore::HitZone(POINT pt) const {
  if (PtInRect(&m_rcGrid, pt)) return kHitGrid;
  if (PtInRect(&m_rcCanvas, pt)) return kHitCanvas;
  return kHitOther;
}

void CPaletteDlgCore::DrawCell(HDC hdc, int nIndex, BOOL bSelected) {
  // This also takes -1, so SelectIndex need not check whether anything was selected before.
  if (nIndex < 0 || nIndex > 255) return;
  CPaletteSelection pal(hdc, m_hPal, TRUE);
  const RECT rc = GetCellRect(nIndex);
  HBRUSH fill = CreateSolidBrush(m_colors[nIndex]);
  FillRect(hdc, &rc, fill);
  // The brush made here must be deleted; those of GetSysColorBrush belong to the system and must
  // not be.
  DeleteObject(fill);
  if (bSelected) {
    FrameRect(hdc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
    return;
  }
  // A sunken edge: shadow on the left and top, light on the right and bottom.
  HGDIOBJ oldPen = SelectObject(hdc, m_penShadow);
  MoveToEx(hdc, rc.left, rc.bottom - 1, nullptr);
  LineTo(hdc, rc.left, rc.top);
  LineTo(hdc, rc.right - 1, rc.top);
  SelectObject(hdc, m_penLight);
  MoveToEx(hdc, rc.right - 1, rc.top, nullptr);
  LineTo(hdc, rc.right - 1, rc.bottom - 1);
  // LineTo leaves out its end point, so going on to rc.left - 1 paints the bottom left pixel.
  LineTo(hdc, rc.left - 1, rc.bottom - 1);
  // The pens must not stay selected, or CreatePens and the destructor could not delete them.
  SelectObject(hdc, oldPen);
}

void CPaletteDlgCore::PaintGrid(HDC hdc, const RECT& rcUpdate) {
  for (int i = 0; i < kPaletteGridCells * kPaletteGridCells; ++i) {
    const RECT cell = GetCellRect(i);
    RECT meet;
    if (IntersectRect(&meet, &cell, &rcUpdate)) DrawCell(hdc, i, i == m_nSelIndex);
  }
}

void CPaletteDlgCore::SelectIndex(HDC hdc, int nIndex) {
  // The old cell is redrawn while m_nSelIndex still names it, which removes its highlight.
  DrawCell(hdc, m_nSelIndex, FALSE);
  m_nSelIndex = nIndex;
  DrawCell(hdc, m_nSelIndex, TRUE);
}

PALETTECHANGE* CPaletteDlgCore::RecordColorChange(COLORREF color) {
  if (m_nSelIndex < 0 || m_nSelIndex > 255 || !m_hPal) return nullptr;
  auto* change = new PALETTECHANGE{};
  change->nIndex = m_nSelIndex;
  // The old entry has to be read before SetPaletteEntries overwrites it. Changing one index twice
  // gives two records, the second starting from the first one's colour.
  GetPaletteEntries(m_hPal, static_cast<UINT>(m_nSelIndex), 1, &change->peOld);
  change->peNew = PALETTEENTRY{GetRValue(color), GetGValue(color), GetBValue(color), 0};
  m_colors[m_nSelIndex] = color;
  SetPaletteEntries(m_hPal, static_cast<UINT>(m_nSelIndex), 1, &change->peNew);
  // m_arrChanges owns the record; the returned pointer is only borrowed.
  m_arrChanges.push_back(change);
  return change;
}

BOOL CPaletteDlgCore::RebuildWorkImage() {
  CGlobalLock lock(m_hWorkDIB);
  if (!lock || m_nSelIndex < 0) return FALSE;
  // The colour goes into the image's own table in place: the pixels keep their indices even
  // where two entries share a colour, so picks on the canvas stay right after a change.
  auto* bi = lock.as<BITMAPINFOHEADER>();
  const std::size_t size = GlobalSize(m_hWorkDIB);
  // Only the plain 40-byte header is handled; other header sizes are refused and the image stays
  // as it was.
  if (size < sizeof(BITMAPINFOHEADER) || bi->biSize != sizeof(BITMAPINFOHEADER)) return FALSE;
  const WORD entries = DIBNumColors(bi);
  // The table ends where the pixels begin, so the entry is counted from there. With 256 entries
  // the pixels start at 40 + 1024 = 1064, and index 5 lies at 1064 - 1024 + 20 = 60.
  const std::size_t at = DIBPixelOffset(bi) - static_cast<std::size_t>(entries) * sizeof(RGBQUAD) +
                         static_cast<std::size_t>(m_nSelIndex) * sizeof(RGBQUAD);
  // An image without a colour table has 0 entries and is turned away here, before the write.
  if (m_nSelIndex >= entries || at + sizeof(RGBQUAD) > size) return FALSE;
  const COLORREF c = m_colors[m_nSelIndex];
  // RGBQUAD stores blue first, unlike the PALETTEENTRY in RecordColorChange.
  const RGBQUAD quad{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  std::memcpy(lock.as<BYTE>() + at, &quad, sizeof quad);
  return TRUE;
}
