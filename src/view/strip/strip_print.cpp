// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>

#include "image/dib_draw.h"
#include "platform/gdi/scoped.h"
#include "platform/rect.h"
#include "view/strip/frame_strip.h"
#include "view/strip/print_layout.h"

// Prints the strip one page at a time, each frame at its canvas position inside a bordered
// rectangle with a caption above. PrintPage draws the title, gets the page's slice from the
// layout, shifts the window origin and clips to that slice, then hands the frames that reach into
// it to PrintFrame and captions them. FitPrintLabel measures in the font selected into hdc, longer
// text first: index 0 tries "frame1", then "1", then returns an empty string, meaning no caption.
std::string FitPrintLabel(HDC hdc, int nIndex, int nWidth) {
  const std::string number = std::to_string(nIndex + 1);
  for (std::string label : {"frame" + number, number}) {
    SIZE size{};
    GetTextExtentPoint32(hdc, label.c_str(), static_cast<int>(label.size()), &size);
    if (size.cx <= nWidth) return label;
  }
  return std::string();
}

void CFrameStrip::PrintFrame(HDC hdc, int nIndex, const RECT& rc) {
  CGifViewerDoc* doc = GetStripDocument();
  CGifFrame* f = doc->GetFrame(nIndex);
  if (!f || !f->m_hDIB) return;

  HGDIOBJ oldPen = SelectObject(hdc, m_penTileBorder);
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);

  CPaletteSelection pal(hdc, f->m_hPalette, TRUE);
  void* bits = nullptr;
  CMemoryDC imageDC(hdc, CreateDIBSectionFromDIB(f->m_hDIB, f->m_hPalette, &bits), true);
  if (!imageDC) return;
  // Paper shows the transparent colour as paper, whatever the view shows.
  if (f->m_bTransparent == 1 && f->m_nTransIndex >= 0) {
    const RGBQUAD white{255, 255, 255, 0};
    // Changes one colour entry of the bitmap selected into imageDC, so it has to come before the
    // blit.
    SetDIBColorTable(imageDC.get(), static_cast<UINT>(f->m_nTransIndex), 1, &white);
  }
  const RECT part = OnCanvasPart(*f, doc->m_nScreenWidth, doc->m_nScreenHeight);
  if (IsRectEmpty(&part)) return;
  const int sw = part.right - part.left, sh = part.bottom - part.top;
  // Subtracting the frame's offset turns canvas coordinates into source pixels: with m_nLeft -10
  // and part.left 0, copying starts at source column 10 and lands at rc.left.
  StretchBlt(hdc, rc.left + std::max(0, f->m_nLeft), rc.top + std::max(0, f->m_nTop), sw, sh,
             imageDC.get(), part.left - f->m_nLeft, part.top - f->m_nTop, sw, sh, SRCCOPY);
}

void CFrameStrip::PrintPage(HDC hdc, const PRINTLAYOUT& layout, RECT rcDraw, int nPage) {
  // Drawn before the origin moves, so the slice's shift does not displace the title; without
  // frames it is all that prints.
  DrawText(hdc, layout.strTitle.c_str(), -1, &rcDraw, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
  CGifViewerDoc* doc = GetStripDocument();
  const int n = doc->GetFrameCount();
  if (n == 0) return;
  const int W = doc->m_nScreenWidth, H = doc->m_nScreenHeight;
  const PRINTSLICE slice = ComputePrintSlice(layout, W, H, nPage);

  POINT oldOrg{};
  SetWindowOrgEx(hdc, slice.ptWindowOrg.x, slice.ptWindowOrg.y, &oldOrg);
  const RECT& clip = slice.rcClip;
  // Clip coordinates are logical, so this must follow the origin change.
  IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
  for (int i = 0; i < n; ++i) {
    const RECT rc = PrintFrameRect(layout, W, H, i);
    // Frames of other pages would be clipped away whole; skipping them keeps a long
    // animation's job small.
    const RECT reach{rc.left - 1, rc.top - 15, rc.right + 1, rc.bottom + 1};
    RECT meet;
    if (!IntersectRect(&meet, &reach, &clip)) continue;
    PrintFrame(hdc, i, rc);
    // The label's cell is the frame's column, gaps included, and only what this page shows
    // of it: a label never runs into its neighbours' or past the printable area.
    RECT labelRect{std::max(rc.left - kPrintFrameGapX / 2, clip.left), rc.top - 15,
                   std::min(rc.right + kPrintFrameGapX / 2, clip.right), rc.top - 5};
    const std::string label = FitPrintLabel(hdc, i, labelRect.right - labelRect.left);
    // A column lying outside the slice gives a negative width, which no text fits, so it gets no
    // label either.
    if (!label.empty())
      DrawText(hdc, label.c_str(), -1, &labelRect,
               DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
  }
  SelectClipRgn(hdc, nullptr);
  SetWindowOrgEx(hdc, oldOrg.x, oldOrg.y, nullptr);
}
