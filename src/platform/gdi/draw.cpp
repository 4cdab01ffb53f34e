// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/draw.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/raster_ops.h"
#include "platform/gdi/surface.h"

using gdi_detail::ColorValue;
using gdi_detail::PatternAt;
using gdi_detail::Rop2;

namespace {

// Right and bottom are exclusive, as in the rectangles from DeviceBounds.
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Sorts the corners after mapping, because negative extents or swapped arguments can turn them
// round. Callers can rely on left <= right and top <= bottom.
RECT DeviceRect(HDC hdc, int left, int top, int right, int bottom) {
  POINT a = hdc->ToDevice(POINT{left, top});
  POINT b = hdc->ToDevice(POINT{right, bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The pixels one pen figure touches, so that each is mixed exactly once even where strokes
// overlap (an XOR figure drawn twice must restore the picture).
class PenStroke {
 public:
  // extent: device pixels the figure's centre line covers (right and bottom inclusive). The
  // cells cover only that, widened by the pen, so a small figure on a large bitmap stays cheap.
  PenStroke(HDC hdc, const PenObject& pen, const RECT& extent) : m_dc(*hdc), m_pen(pen) {
    // Widths of 0 and 1 stay one device pixel whatever the mapping. Wider pens scale by the x
    // extents only and never fall below one pixel.
    m_width = pen.width > 1 ? std::max(1, std::abs(hdc->ScaleX(pen.width))) : 1;
    const RECT bounds = hdc->DeviceBounds();
    // The extra 1 on the right and bottom turns the inclusive extent into an exclusive bound.
    m_box = RECT{std::max(bounds.left, extent.left - m_width),
                 std::max(bounds.top, extent.top - m_width),
                 std::min(bounds.right, extent.right + m_width + 1),
                 std::min(bounds.bottom, extent.bottom + m_width + 1)};
    // A figure wholly outside the bounds gives a negative size, which is clamped to 0 so that no
    // cells are allocated.
    m_w = std::max<LONG>(0, m_box.right - m_box.left);
    m_cells.assign(static_cast<std::size_t>(m_w) * std::max<LONG>(0, m_box.bottom - m_box.top), 0);
  }

  // One step of the pen at device pixel (x, y), the n-th along the figure.
  void Step(int x, int y, int n) {
    const BYTE mark = m_pen.DashOn(n) ? kPen : kGap;
    // Centres the square pen on the point, with the extra pixel of an even width on the left and
    // top: width 3 covers -1..1 and width 4 covers -2..1.
    const int lo = -(m_width / 2), hi = m_width - 1 - m_width / 2;
    for (int yy = y + lo; yy <= y + hi; ++yy)
      for (int xx = x + lo; xx <= x + hi; ++xx) {
        if (!Inside(m_box, xx, yy)) continue;
        BYTE& c = m_cells[static_cast<std::size_t>(yy - m_box.top) * m_w + (xx - m_box.left)];
        // kPen is greater than kGap, so where strokes overlap a drawn pixel wins over a gap,
        // whichever came first.
        c = std::max(c, mark);
      }
  }

  // Call once, after all steps. The raster operation reads the destination, so mixing pixels
  // inside Step would apply it again wherever the pen overlaps itself.
  void Apply() {
    BitmapObject& bmp = *m_dc.bitmap;
    const Rgb32 penValue = ColorValue(bmp, m_pen.color);
    const Rgb32 gapValue = ColorValue(bmp, m_dc.bkColor);
    const bool drawGaps = m_dc.bkMode == OPAQUE;
    for (int y = m_box.top; y < m_box.bottom; ++y)
      for (int x = m_box.left; x < m_box.right; ++x) {
        BYTE c = m_cells[static_cast<std::size_t>(y - m_box.top) * m_w + (x - m_box.left)];
        // Gaps of a dashed pen are painted in the background colour only in OPAQUE mode; in
        // TRANSPARENT mode the picture shows through them.
        if (c == kNone || (c == kGap && !drawGaps)) continue;
        bmp.Write(x, y, Rop2(m_dc.rop2, c == kPen ? penValue : gapValue, bmp.Read(x, y)));
      }
  }

 private:
  // The order of these values matters, as Step merges marks with std::max.
  static constexpr BYTE kNone = 0, kGap = 1, kPen = 2;
  const DeviceContext& m_dc;
  const PenObject& m_pen;
  RECT m_box{};
  LONG m_w = 0;
  int m_width = 1;
  std::vector<BYTE> m_cells;
};

// Bresenham from a to b, b excluded; returns the next step number.
int StrokeLine(PenStroke& stroke, POINT a, POINT b, int n) {
  // The error term holds both distances, dy being negative, so one loop serves all directions.
  // From (0,0) to (3,1) it starts at 3 - 1 = 2 and steps at (0,0), (1,0) and (2,1), leaving out
  // (3,1). Equal end points make no step at all.
  int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x, y = a.y;
  while (x != b.x || y != b.y) {
    // The step number runs on through the returned n, so a dash pattern continues round the
    // corners of a rectangle.
    stroke.Step(x, y, n++);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  return n;
}

bool HasPen(HDC hdc) {
  return hdc->pen && hdc->pen->style != PS_NULL;
}

// r is in device pixels. useRop2 is true for the interior of a figure, which obeys the raster
// operation and background mode, and false for FillRect and FrameRect, which copy the brush
// whatever those settings are.
void FillDevice(HDC hdc, const RECT& r, const BrushObject& brush, bool useRop2) {
  if (hdc->surface) {
    // Paper knows solid colours only; a hatch prints as its colour.
    if (r.right > r.left && r.bottom > r.top)
      hdc->surface->FillRect(r, brush.color, hdc->DeviceBounds());
    return;
  }
  BitmapObject& bmp = *hdc->bitmap;
  RECT vis = hdc->DeviceBounds();
  vis = RECT{std::max(vis.left, r.left), std::max(vis.top, r.top), std::min(vis.right, r.right),
             std::min(vis.bottom, r.bottom)};
  // Needed before the row fill below, which would otherwise get an end before its start.
  if (vis.right <= vis.left || vis.bottom <= vis.top) return;
  // Backgrounds of views and tiles: a solid copy into a colour bitmap fills whole rows.
  const bool copies = !useRop2 || hdc->rop2 == R2_COPYPEN;
  // Restricted to compatible bitmaps, whose pixels are reached directly through rgb, one Rgb32
  // each and width per row. Other kinds go through Write pixel by pixel.
  if (brush.style == BS_SOLID && copies && bmp.kind == BitmapKind::kCompatible) {
    const Rgb32 v = ColorValue(bmp, brush.color);
    for (int y = vis.top; y < vis.bottom; ++y) {
      Rgb32* row = bmp.rgb.get() + static_cast<std::size_t>(y) * bmp.width;
      std::fill(row + vis.left, row + vis.right, v);
    }
    return;
  }
  // Under TRANSPARENT the spaces between hatch lines keep the old picture. Direct fills do not
  // skip them.
  const bool skipGaps = brush.style == BS_HATCHED && useRop2 && hdc->bkMode == TRANSPARENT;
  for (int y = vis.top; y < vis.bottom; ++y)
    for (int x = vis.left; x < vis.right; ++x) {
      if (skipGaps && !brush.HatchAt(x, y)) continue;
      Rgb32 p = PatternAt(*hdc, brush, x, y);
      bmp.Write(x, y, useRop2 ? Rop2(hdc->rop2, p, bmp.Read(x, y)) : p);
    }
}

// The pen's width on the device: the logical width scaled by the mapping, at least one pixel.
int SurfacePenWidth(HDC hdc) {
  return std::max(1, std::abs(hdc->ScaleX(std::max(1, hdc->pen->width))));
}

// The outline as four bands inside the device rectangle, as the raster draws it at width 1.
void SurfaceOutline(HDC hdc, const RECT& r) {
  const int w = SurfacePenWidth(hdc);
  const COLORREF c = hdc->pen->color;
  const RECT clip = hdc->DeviceBounds();
  IDrawingSurface& s = *hdc->surface;
  // The side bands run only between these two edges, so the corners are not painted twice. For a
  // box 10 wide and 5 high with a pen of 1, the top band is row 0, the bottom band row 4, and the
  // sides cover rows 1 to 3.
  const LONG t2 = std::min(r.bottom, r.top + w), b2 = std::max(r.top, r.bottom - w);
  s.FillRect(RECT{r.left, r.top, r.right, t2}, c, clip);
  if (b2 >= t2) s.FillRect(RECT{r.left, b2, r.right, r.bottom}, c, clip);
  if (b2 > t2) {
    s.FillRect(RECT{r.left, t2, std::min(r.right, r.left + w), b2}, c, clip);
    s.FillRect(RECT{std::max(r.left, r.right - w), t2, r.right, b2}, c, clip);
  }
}

}  // namespace

COLORREF GetPixel(HDC hdc, int x, int y) {
  // A DC with a drawing surface has no pixels to read back; its bitmap is only the stock
  // placeholder.
  if (!hdc || !hdc->bitmap || hdc->surface) return CLR_INVALID;
  POINT p = hdc->ToDevice(POINT{x, y});
  if (!Inside(hdc->DeviceBounds(), p.x, p.y)) return CLR_INVALID;
  return ColorRefFromRgb(hdc->bitmap->Read(p.x, p.y));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  if (!hdc || !hdc->bitmap || hdc->surface) return CLR_INVALID;
  POINT p = hdc->ToDevice(POINT{x, y});
  if (!Inside(hdc->DeviceBounds(), p.x, p.y)) return CLR_INVALID;
  hdc->bitmap->Write(p.x, p.y, ColorValue(*hdc->bitmap, color));
  // Returns what the bitmap really holds, which can differ from the requested colour when its
  // format has fewer colours.
  return ColorRefFromRgb(hdc->bitmap->Read(p.x, p.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  if (!hdc) return FALSE;
  if (old) *old = hdc->current;
  hdc->current = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  if (!hdc || !hdc->bitmap) return FALSE;
  POINT from = hdc->current;
  // The position moves before the pen is checked, so a null pen still advances it. It is kept in
  // logical units, so a change of mapping between calls affects both ends of the next line.
  hdc->current = POINT{x, y};
  if (!HasPen(hdc)) return TRUE;
  const POINT a = hdc->ToDevice(from), b = hdc->ToDevice(POINT{x, y});
  if (hdc->surface) {
    hdc->surface->Line(a, b, hdc->pen->color, SurfacePenWidth(hdc), hdc->DeviceBounds());
    return TRUE;
  }
  PenStroke stroke(
      hdc, *hdc->pen,
      RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
  // The end pixel is left out, so connected lines do not cover their joint twice with a one-pixel
  // pen.
  StrokeLine(stroke, a, b, 0);
  stroke.Apply();
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (!hdc || !hdc->bitmap) return FALSE;
  RECT r = DeviceRect(hdc, left, top, right, bottom);
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  const bool pen = HasPen(hdc);
  if (hdc->brush && hdc->brush->style != BS_NULL) {
    // With a pen the fill stays one pixel inside the outline, so the two do not mix at width 1.
    // Without one, the fill still stops a pixel short at the right and bottom: a device box of
    // 0..10 fills 0..8.
    RECT inside = pen ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                      : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
    FillDevice(hdc, inside, *hdc->brush, true);
  }
  if (!pen) return TRUE;
  if (hdc->surface) {
    SurfaceOutline(hdc, r);
    return TRUE;
  }
  // Turns the exclusive edges into the last pixels drawn, as StrokeLine works on pixel positions.
  const LONG l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  PenStroke stroke(hdc, *hdc->pen, RECT{l, t, rr, b});
  // Each side leaves out its end corner and the next one starts there, so at width 1 a normal
  // rectangle visits each corner once. All four share one PenStroke and are applied together.
  int n = StrokeLine(stroke, POINT{l, t}, POINT{rr, t}, 0);
  n = StrokeLine(stroke, POINT{rr, t}, POINT{rr, b}, n);
  n = StrokeLine(stroke, POINT{rr, b}, POINT{l, b}, n);
  n = StrokeLine(stroke, POINT{l, b}, POINT{l, t}, n);
  // A rectangle one pixel wide or high has no closing step of its own.
  if (l == rr || t == b) stroke.Step(l == rr && t == b ? l : rr, b, n);
  stroke.Apply();
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!hdc || !hdc->bitmap || !rect || !brush) return 0;
  // A null brush counts as success with nothing painted.
  if (brush->style == BS_NULL) return 1;
  FillDevice(hdc, DeviceRect(hdc, rect->left, rect->top, rect->right, rect->bottom), *brush, false);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!hdc || !hdc->bitmap || !rect || !brush) return 0;
  RECT r = DeviceRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
  if (r.right <= r.left || r.bottom <= r.top || brush->style == BS_NULL) return 1;
  // The frame is one device pixel thick whatever the mapping. The side bands leave out the first
  // and last rows; in a frame one or two pixels high they are empty and FillDevice drops them.
  FillDevice(hdc, RECT{r.left, r.top, r.right, r.top + 1}, *brush, false);
  FillDevice(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *brush, false);
  FillDevice(hdc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, *brush, false);
  FillDevice(hdc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, *brush, false);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!hdc || !hdc->bitmap || !rect || hdc->surface) return FALSE;
  RECT r = DeviceRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
  RECT vis = hdc->DeviceBounds();
  BitmapObject& bmp = *hdc->bitmap;
  // The loop limits clip the rectangle, so an empty overlap runs no iterations. The mask in the
  // body keeps the unused top byte at zero: 0xFF8000 becomes 0x007FFF.
  for (int y = std::max(r.top, vis.top); y < std::min(r.bottom, vis.bottom); ++y)
    for (int x = std::max(r.left, vis.left); x < std::min(r.right, vis.right); ++x)
      bmp.Write(x, y, ~bmp.Read(x, y) & 0x00FFFFFF);
  return TRUE;
}
