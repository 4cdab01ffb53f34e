// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/brush_pen.h"

#include <iterator>
#include <new>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/text.h"

// Decides which pixels hatches and dashed pens cover, and creates brushes, pens and the stock
// objects. The patterns are pure functions of position, so a shape drawn in pieces keeps them
// aligned. The Create functions return a new object, or null for an unsupported style or exhausted
// memory, while GetStockObject hands out pointers into one shared set that must not be freed.
bool BrushObject::HatchAt(int x, int y) const {
  const bool h = (y & 7) == 0;
  const bool v = (x & 7) == 0;
  // Constant x - y runs down to the right, as through (3, 3), and constant x + y runs up to the
  // right, as through (3, 5). Masking with 7 repeats the tile every 8 pixels, for negative
  // coordinates too.
  const bool f = ((x - y) & 7) == 0;
  const bool b = ((x + y) & 7) == 0;
  switch (hatch) {
    case HS_HORIZONTAL:
      return h;
    case HS_VERTICAL:
      return v;
    case HS_FDIAGONAL:
      return f;
    case HS_BDIAGONAL:
      return b;
    case HS_CROSS:
      return h || v;
    case HS_DIAGCROSS:
      return f || b;
    default:
      return false;
  }
}

bool PenObject::DashOn(int n) const {
  // Lengths of alternating on and off runs, in pixels.
  static constexpr int kDash[] = {6, 2};
  static constexpr int kDot[] = {2, 2};
  static constexpr int kDashDot[] = {6, 2, 2, 2};
  static constexpr int kDashDotDot[] = {6, 2, 2, 2, 2, 2};
  const int* runs = nullptr;
  int count = 0;
  auto pick = [&](const auto& table) {
    runs = table;
    count = static_cast<int>(std::size(table));
  };
  // Only pens one pixel wide are dashed. PS_SOLID and PS_NULL also give true, through the default
  // case, so the result does not say whether a pen draws at all.
  if (width > 1) return true;
  switch (style) {
    case PS_DASH:
      pick(kDash);
      break;
    case PS_DOT:
      pick(kDot);
      break;
    case PS_DASHDOT:
      pick(kDashDot);
      break;
    case PS_DASHDOTDOT:
      pick(kDashDotDot);
      break;
    default:
      return true;
  }
  int period = 0;
  for (int i = 0; i < count; ++i) period += runs[i];
  // Brings negative n into the period as well: for PS_DASH, with a period of 8, n = -1 becomes 7,
  // which lies in the gap of pixels 6 and 7.
  int pos = ((n % period) + period) % period;
  for (int i = 0; i < count; ++i) {
    if (pos < runs[i]) return (i % 2) == 0;
    pos -= runs[i];
  }
  return true;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new (std::nothrow) BrushObject;
  // Drops the top byte of the COLORREF, where PALETTERGB and similar macros put a flag, and keeps
  // the plain colour.
  if (b) b->color = color & 0x00FFFFFF;
  return b;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* b = new (std::nothrow) BrushObject;
  if (!b) return nullptr;
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color & 0x00FFFFFF;
  return b;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_NULL: {
      auto* b = new (std::nothrow) BrushObject;
      if (b) b->style = BS_NULL;
      return b;
    }
    default:
      return nullptr;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_NULL) return nullptr;
  auto* p = new (std::nothrow) PenObject;
  if (!p) return nullptr;
  p->style = style;
  // A width of 0 or less becomes 1, which leaves the dash styles in effect.
  p->width = width < 1 ? 1 : width;
  p->color = color & 0x00FFFFFF;
  return p;
}

namespace {

struct StockObjects {
  BrushObject brushes[6];
  PenObject pens[3];
  PaletteObject palette;
  FontObject systemFont;
  FontObject guiFont;

  StockObjects() {
    const COLORREF brushColors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                    RGB(64, 64, 64),    RGB(0, 0, 0),       0};
    // The order must follow the stock brush indices, because GetStockObject uses the index
    // directly. The last colour is a filler for the null brush.
    for (int i = 0; i < 6; ++i) {
      brushes[i].color = brushColors[i];
      brushes[i].m_bStock = true;
    }
    brushes[NULL_BRUSH].style = BS_NULL;
    pens[0].color = RGB(255, 255, 255);
    pens[1].color = RGB(0, 0, 0);
    pens[2].style = PS_NULL;
    for (auto& p : pens) p.m_bStock = true;
    // The twenty static colours of a palette-based display.
    static constexpr BYTE kStatic[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& c : kStatic) palette.entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    palette.m_bStock = true;
    systemFont.m_bStock = true;
    guiFont.m_bStock = true;
  }
};

StockObjects& Stock() {
  // Built on the first call and kept until the program exits, so repeated requests return the same
  // addresses.
  static StockObjects s;
  return s;
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  StockObjects& s = Stock();
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return &s.brushes[index];
  // Pens follow the brushes in the index range, so WHITE_PEN is subtracted to reach pens[0].
  if (index >= WHITE_PEN && index <= NULL_PEN) return &s.pens[index - WHITE_PEN];
  switch (index) {
    case DEFAULT_PALETTE:
      return &s.palette;
    case SYSTEM_FONT:
      return &s.systemFont;
    case DEFAULT_GUI_FONT:
      return &s.guiFont;
    default:
      return nullptr;
  }
}
