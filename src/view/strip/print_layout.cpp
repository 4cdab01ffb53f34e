// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/strip/print_layout.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/scoped.h"
#include "platform/gdi/surface.h"

namespace {

// How many cells of size `cell` fit after the first into `room`, at least one.
int CellsThatFit(int room, int cell) {
  if (cell <= 0) return 1;
  // A cell larger than the room still counts as one, which the slicing of big frames relies on.
  return std::max(1, room / cell);
}

// Truncates, unlike the Win32 function of this name, which rounds; the product is formed in 64
// bits.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  return static_cast<int>(static_cast<long long>(a) * b / c);
}

int ScreenDpi(int index) {
  CScreenDC screen;
  return screen.get() ? GetDeviceCaps(screen.get(), index) : 96;
}

}  // namespace

// For ten 200 × 150 frames with 740 × 1010 usable, cells of 210 × 180 give 3 columns and 5 rows;
// the 4 rows needed fit on one page.
PRINTLAYOUT ComputePrintLayout(int pageWidth, int pageHeight, int W, int H, int nFrames) {
  PRINTLAYOUT l;
  const int uw = pageWidth - kPrintRightReserve, uh = pageHeight - kPrintBottomReserve;
  l.nCols = std::min(CellsThatFit(uw, W + kPrintFrameGapX), std::max(1, nFrames));
  l.nRows = CellsThatFit(uh, H + kPrintFrameGapY);
  // A frame that fits across needs one page across; a wider one is cut into page-wide slices.
  l.nPagesAcross = (W > uw && uw > 0) ? W / uw + 1 : 1;
  // Likewise a row taller than the page is cut into page-high slices, so no part of a tall
  // canvas falls off the bottom of its page.
  const int rowHeight = H + kPrintFrameGapY;
  // Rounds up: a row of 2030 on a usable height of 1010 takes 3 slices.
  l.nSlicesDown = (rowHeight > uh && uh > 0) ? (rowHeight + uh - 1) / uh : 1;
  const int frameRows = nFrames > 0 ? (nFrames + l.nCols - 1) / l.nCols : 1;
  // Slices above 1 occur only when nRows is 1, so the product counts the slices of each single
  // row.
  l.nPagesDown = (frameRows + l.nRows - 1) / l.nRows * l.nSlicesDown;
  l.nUsableWidth = uw;
  l.nUsableHeight = uh;
  return l;
}

int PrintPageCount(const PRINTLAYOUT& layout) {
  return layout.nPagesDown * layout.nPagesAcross;
}

PRINTSLICE ComputePrintSlice(const PRINTLAYOUT& l, int W, int H, int nPage) {
  const int uw = l.nUsableWidth;
  const int band = (H + kPrintFrameGapY) * l.nRows;
  const int a = std::max(1, l.nPagesAcross), down = std::max(1, l.nSlicesDown);
  // Pages run across a row of pages first, then down its slices, then to the next rows.
  const int q = (nPage - 1) / a;
  const int bandTop = (q / down) * band + (a == 1 ? 3 : 0);
  // With one page across, 3 slices, a band of 2030 and a usable height of 1010, page 5 has q = 4:
  // band 1 starts at 2033 and its second slice at 3043.
  const int y0 = bandTop + (q % down) * l.nUsableHeight;
  // The last slice stops at the end of its band, so it shows nothing of the next row.
  const int y1 = down > 1 ? std::min(y0 + l.nUsableHeight, bandTop + band) : y0 + band;
  PRINTSLICE s{};
  if (a == 1) {
    // An origin 10 left of and 60 above the clip puts the slice at (10, 60) on the page, with the
    // title's room above.
    s.ptWindowOrg = POINT{-10, y0 - 60};
    s.rcClip = RECT{0, y0, (W + kPrintFrameGapX) * l.nCols, y1};
  } else {
    const int x0 = uw * ((nPage - 1) % a);
    s.ptWindowOrg = POINT{x0 - 10, y0 - 60};
    s.rcClip = RECT{x0, y0, x0 + W * l.nCols, y1};
  }
  return s;
}

// With 3 columns of 200 × 150 frames, index 4 is column 1, row 1, at x = 211 and y = 210.
RECT PrintFrameRect(const PRINTLAYOUT& l, int W, int H, int i) {
  const int col = i % l.nCols, row = i / l.nCols;
  const int x = col * (W + kPrintFrameGapX) + 1;
  const int y = 30 + row * (H + kPrintFrameGapY);
  return RECT{x, y, x + W, y + H};
}

namespace {
int g_maxPrintPages = kDefaultMaxPrintPages;
}  // namespace

void SetMaxPrintPages(int nPages) {
  g_maxPrintPages = nPages > 0 ? nPages : kDefaultMaxPrintPages;
}

int GetMaxPrintPages() {
  return g_maxPrintPages;
}

void ReduceRatio(int& a, int& b) {
  if (a == 0) return;
  int x = std::abs(a), y = std::abs(b);
  // Euclid's algorithm on absolute values, so the signs survive the division; 96 and 600 share 24
  // and become 4 and 25. As a is not 0, x cannot end as 0.
  while (y != 0) {
    const int t = x % y;
    x = y;
    y = t;
  }
  a /= x;
  b /= x;
}

int GetScreenDpiX() {
  static const int dpi = ScreenDpi(LOGPIXELSX);
  return dpi;
}

int GetScreenDpiY() {
  static const int dpi = ScreenDpi(LOGPIXELSY);
  return dpi;
}

void GetPrintablePageSize(HDC hdcPrinter, int nKind, int* pWidth, int* pHeight) {
  if (nKind == 0 && !hdcPrinter) nKind = 1;
  int w = 0, h = 0;
  if (nKind == 0) {
    const int dpiX = GetDeviceCaps(hdcPrinter, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(hdcPrinter, LOGPIXELSY);
    w = GetDeviceCaps(hdcPrinter, PHYSICALWIDTH) - 2 * GetDeviceCaps(hdcPrinter, PHYSICALOFFSETX);
    h = GetDeviceCaps(hdcPrinter, PHYSICALHEIGHT) - 2 * GetDeviceCaps(hdcPrinter, PHYSICALOFFSETY);
    // Printer pixels become screen pixels: 4800 at 600 dots per inch on a 96 dpi screen give 768,
    // cut to 760 below.
    w = MulDiv(w, GetScreenDpiX(), dpiX);
    h = MulDiv(h, GetScreenDpiY(), dpiY);
  } else {
    w = MulDiv(760, GetScreenDpiX(), 600);
    h = MulDiv(1088, GetScreenDpiY(), 600);
  }
  if (pWidth) *pWidth = w / 10 * 10;
  if (pHeight) *pHeight = h / 10 * 10;
}

void PreparePrinterDC(HDC hdc) {
  int wx = GetScreenDpiX(), vx = GetDeviceCaps(hdc, LOGPIXELSX);
  int wy = GetScreenDpiY(), vy = GetDeviceCaps(hdc, LOGPIXELSY);
  ReduceRatio(wx, vx);
  ReduceRatio(wy, vy);
  // Must come before the extents, which GDI ignores in the fixed mapping modes.
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, wx, wy, nullptr);
  SetViewportExtEx(hdc, vx, vy, nullptr);
}

void GetPrintableSheetSize(HDC hdcPrinter, int* pWidth, int* pHeight) {
  int w = 0, h = 0;
  GetPrintablePageSize(hdcPrinter, 0, &w, &h);
  if (hdcPrinter) {
    // The cap is applied after the rounding, so the result need not be a multiple of 10.
    w = std::min(w, MulDiv(GetDeviceCaps(hdcPrinter, HORZRES), GetScreenDpiX(),
                           GetDeviceCaps(hdcPrinter, LOGPIXELSX)));
    h = std::min(h, MulDiv(GetDeviceCaps(hdcPrinter, VERTRES), GetScreenDpiY(),
                           GetDeviceCaps(hdcPrinter, LOGPIXELSY)));
  }
  if (pWidth) *pWidth = w;
  if (pHeight) *pHeight = h;
}
