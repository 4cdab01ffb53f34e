// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/blit.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/raster_ops.h"
#include "platform/gdi/surface.h"

using gdi_detail::PatternAt;
using gdi_detail::Rop3;

namespace {

// Carries out block transfers by turning rectangles into device pixels, mapping each target pixel
// to a source pixel, and then running the simplest loop that fits the bitmap kinds and the
// operation. StretchBlt does the work; BitBlt calls it with equal sizes, and PatBlt shares
// PatternOnly with it for operations without a source. Spans keep their full extent and only the
// visible rectangle is clipped, so clipping does not shift the scaling. Axis maps hold -1 for
// pixels off the source, and those destination pixels stay unchanged. A DC with a drawing surface
// takes a separate path that only copies.
struct Span {
  int start = 0;   // first device pixel
  int length = 0;  // pixels, never negative
  bool mirrored = false;
};

// The device pixels from p0 towards p1, p1 excluded: a negative extent runs leftwards from p0
// itself, so x + w - 1 with -w mirrors the same pixels as x with w.
Span DeviceSpan(int p0, int p1) {
  Span s;
  s.mirrored = p1 < p0;
  // A mirrored span still starts at its lowest pixel: p0 = 10 and p1 = 6 give start 7 and length
  // 4, the pixels 7 to 10.
  s.start = s.mirrored ? p1 + 1 : p0;
  s.length = s.mirrored ? p0 - p1 : p1 - p0;
  return s;
}

// Source pixel for every destination pixel of one axis; -1 where it falls off the source.
std::vector<int> MapAxis(const Span& dst, const Span& src, int srcLimit) {
  std::vector<int> map(static_cast<std::size_t>(dst.length));
  // Two reversals cancel out, so the order flips only when exactly one side runs backwards.
  const bool mirror = dst.mirrored != src.mirrored;
  for (int i = 0; i < dst.length; ++i) {
    // Rounds down: 4 destination pixels over 2 source pixels take 0, 0, 1, 1, and 2 over 4 take 0,
    // 2. The 64-bit product keeps large extents from overflowing, and an empty destination never
    // reaches the division.
    long long j = static_cast<long long>(i) * src.length / dst.length;
    if (mirror) j = src.length - 1 - j;
    long long s = src.start + j;
    map[i] = (s >= 0 && s < srcLimit) ? static_cast<int>(s) : -1;
  }
  return map;
}

// The destination rectangle of a blit in device pixels, limited to what may be drawn.
struct Target {
  // The spans cover the whole requested rectangle, and their starts are the origin for indexing
  // the axis maps. The visible rectangle is half-open, so its right and bottom edges are not
  // drawn.
  Span x, y;
  RECT visible{};
  bool empty = true;
};

Target MapTarget(HDC dst, int x, int y, int width, int height) {
  Target t;
  POINT a = dst->ToDevice(POINT{x, y});
  POINT b = dst->ToDevice(POINT{x + width, y + height});
  t.x = DeviceSpan(a.x, b.x);
  t.y = DeviceSpan(a.y, b.y);
  RECT bounds = dst->DeviceBounds();
  t.visible = RECT{std::max<LONG>(t.x.start, bounds.left), std::max<LONG>(t.y.start, bounds.top),
                   std::min<LONG>(t.x.start + t.x.length, bounds.right),
                   std::min<LONG>(t.y.start + t.y.length, bounds.bottom)};
  t.empty = t.visible.left >= t.visible.right || t.visible.top >= t.visible.bottom;
  return t;
}

// Reads source pixels as raster values of the destination's kind.
class SourceReader {
 public:
  SourceReader(HDC src, HDC dst) : m_src(*src->bitmap) {
    m_monoToColor = m_src.IsMono() && !dst->bitmap->IsMono();
    m_colorToMono = !m_src.IsMono() && dst->bitmap->IsMono();
    m_textValue = RgbFromColorRef(dst->textColor);
    m_bkValue = RgbFromColorRef(dst->bkColor);
    // Taken from the source DC, unlike the two colours above, because the conversion to monochrome
    // tests source pixels. The match is exact.
    m_srcBk = RgbFromColorRef(src->bkColor);
  }
  Rgb32 operator()(int x, int y) const { return Convert(m_src.Read(x, y)); }
  Rgb32 TextValue() const { return m_textValue; }
  Rgb32 BkValue() const { return m_bkValue; }
  Rgb32 SrcBkValue() const { return m_srcBk; }
  // A raw source value as the destination sees it.
  Rgb32 Convert(Rgb32 v) const {
    if (m_monoToColor) return v ? m_bkValue : m_textValue;
    if (m_colorToMono) return v == m_srcBk ? kMonoOne : 0;
    return v;
  }

 private:
  const BitmapObject& m_src;
  bool m_monoToColor = false;
  bool m_colorToMono = false;
  Rgb32 m_textValue = 0, m_bkValue = 0, m_srcBk = 0;
};

// Callers pass only codes that ignore the source, so Rop3 gets 0 for it. A code that needs the
// pattern draws nothing when the brush is missing or null, and still reports success.
BOOL PatternOnly(HDC hdc, const Target& t, BYTE code) {
  BitmapObject& bmp = *hdc->bitmap;
  const BrushObject* brush = hdc->brush;
  if (gdi_detail::Rop3UsesPattern(code) && (!brush || brush->style == BS_NULL)) return TRUE;
  for (int y = t.visible.top; y < t.visible.bottom; ++y)
    for (int x = t.visible.left; x < t.visible.right; ++x) {
      Rgb32 p = brush && brush->style != BS_NULL ? PatternAt(*hdc, *brush, x, y) : 0;
      bmp.Write(x, y, Rop3(code, p, 0, bmp.Read(x, y)));
    }
  return TRUE;
}

// Needs a device-compatible dst and a different, non-monochrome src: it writes dst.rgb directly,
// applies no monochrome conversion and reads while it writes.
void CopyRows(const BitmapObject& src, BitmapObject& dst, const Target& t,
              const std::vector<int>& xs, const std::vector<int>& ys) {
  const bool indexed8 = src.kind == BitmapKind::kDibSection && src.dib.biBitCount == 8;
  Rgb32 lut[256] = {};
  // Converting the colour table once per call turns each pixel into an array lookup. This relies
  // on an 8-bit section holding a full table of 256 entries.
  if (indexed8)
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& q = src.colorTable[i];
      lut[i] = (Rgb32{q.rgbRed} << 16) | (Rgb32{q.rgbGreen} << 8) | q.rgbBlue;
    }
  for (int dy = t.visible.top; dy < t.visible.bottom; ++dy) {
    const int sy = ys[dy - t.y.start];
    if (sy < 0) continue;
    Rgb32* out = dst.rgb.get() + static_cast<std::size_t>(dy) * dst.width;
    // Shifts the map so that device x indexes it: with t.x.start = 20, map[23] is xs[3].
    const int* map = xs.data() - t.x.start;
    if (indexed8) {
      const BYTE* row = src.DibRow(sy);
      for (int dx = t.visible.left; dx < t.visible.right; ++dx)
        if (map[dx] >= 0) out[dx] = lut[row[map[dx]]];
    } else if (src.kind == BitmapKind::kCompatible) {
      const Rgb32* row = src.rgb.get() + static_cast<std::size_t>(sy) * src.width;
      for (int dx = t.visible.left; dx < t.visible.right; ++dx)
        if (map[dx] >= 0) out[dx] = row[map[dx]];
    } else {
      for (int dx = t.visible.left; dx < t.visible.right; ++dx)
        if (map[dx] >= 0) out[dx] = src.Read(map[dx], sy);
    }
  }
}

// One kernel per pair of bitmap kinds and common operation, so that the inner loop has no
// branches; a 1:1 mapping reads the source row straight along.
template <bool kSrcMono, bool kDstMono, BYTE kCode>
void CombineRowsT(const BitmapObject& src, BitmapObject& dst, const Target& t, const int* map,
                  bool contiguous, const std::vector<int>& ys, BYTE code,
                  const SourceReader& read) {
  const Rgb32 text = read.TextValue(), bk = read.BkValue(), srcBk = read.SrcBkValue();
  // Follows the rules of SourceReader::Convert, but picks the case at compile time. Monochrome
  // arrays store 0 or 1 instead of raster values, so even a transfer between two monochrome
  // bitmaps has to widen the 1 to kMonoOne.
  auto convert = [&](auto raw) -> Rgb32 {
    if constexpr (kSrcMono && !kDstMono) return raw ? bk : text;
    if constexpr (!kSrcMono && kDstMono) return raw == srcBk ? kMonoOne : 0;
    if constexpr (kSrcMono && kDstMono) return raw ? kMonoOne : 0;
    return raw;
  };
  // A kCode of 0 selects the code passed at run time. The pattern is 0 because StretchBlt sends
  // codes that use it down another path.
  auto op = [&](Rgb32 v, Rgb32 d) { return Rop3(kCode ? kCode : code, 0, v, d); };
  const int left = t.visible.left, right = t.visible.right;
  for (int dy = t.visible.top; dy < t.visible.bottom; ++dy) {
    const int sy = ys[dy - t.y.start];
    if (sy < 0) continue;
    const std::size_t drow = static_cast<std::size_t>(dy) * dst.width;
    const std::size_t srow = static_cast<std::size_t>(sy) * src.width;
    auto sourceAt = [&](int sx) {
      if constexpr (kSrcMono) {
        return src.mono[srow + sx];
      } else {
        return src.rgb[srow + sx];
      }
    };
    for (int dx = left; dx < right; ++dx) {
      const int sx = contiguous ? map[left] + (dx - left) : map[dx];
      if (!contiguous && sx < 0) continue;
      const Rgb32 v = convert(sourceAt(sx));
      if constexpr (kDstMono) {
        BYTE& d = dst.mono[drow + dx];
        // Widening the stored 1 to kMonoOne lets it combine with v in all 24 bits; a bare 1 would
        // take part only in the lowest.
        d = op(v, d ? kMonoOne : 0) != 0;
      } else {
        Rgb32& d = dst.rgb[drow + dx];
        // Clears the bits above the colour, so that stored pixels keep the form 0x00RRGGBB.
        d = op(v, d) & 0x00FFFFFF;
      }
    }
  }
}

template <bool kSrcMono, bool kDstMono>
void CombineRowsKinds(const BitmapObject& src, BitmapObject& dst, const Target& t, const int* map,
                      bool contiguous, const std::vector<int>& ys, BYTE code,
                      const SourceReader& read) {
  switch (code) {
    case 0xCC:
      return CombineRowsT<kSrcMono, kDstMono, 0xCC>(src, dst, t, map, contiguous, ys, code, read);
    case 0x88:
      return CombineRowsT<kSrcMono, kDstMono, 0x88>(src, dst, t, map, contiguous, ys, code, read);
    case 0xEE:
      return CombineRowsT<kSrcMono, kDstMono, 0xEE>(src, dst, t, map, contiguous, ys, code, read);
    default:
      return CombineRowsT<kSrcMono, kDstMono, 0>(src, dst, t, map, contiguous, ys, code, read);
  }
}

void CombineRows(const BitmapObject& src, BitmapObject& dst, const Target& t,
                 const std::vector<int>& xs, const std::vector<int>& ys, BYTE code,
                 const SourceReader& read) {
  const int* map = xs.data() - t.x.start;
  // The run must begin on the source and advance by exactly one: 5, 6, 7 qualifies, while 5, 5, 6
  // or a mirrored 7, 6, 5 does not. A -1 further along also breaks it, so the kernel can skip its
  // test for -1 when this holds.
  bool contiguous = t.visible.right > t.visible.left && map[t.visible.left] >= 0;
  for (int dx = t.visible.left + 1; contiguous && dx < t.visible.right; ++dx)
    contiguous = map[dx] == map[dx - 1] + 1;
  const bool sm = src.IsMono(), dm = dst.IsMono();
  if (sm && dm) return CombineRowsKinds<true, true>(src, dst, t, map, contiguous, ys, code, read);
  if (sm) return CombineRowsKinds<true, false>(src, dst, t, map, contiguous, ys, code, read);
  if (dm) return CombineRowsKinds<false, true>(src, dst, t, map, contiguous, ys, code, read);
  CombineRowsKinds<false, false>(src, dst, t, map, contiguous, ys, code, read);
}

// Copies to a drawing surface: the source part in its own pixels, placed and scaled by the
// device; only plain copies exist on paper.
BOOL SurfaceBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, BYTE code) {
  // The pixels come from the source's bitmap, so a source DC that is itself a drawing surface is
  // refused, as is any operation but SRCCOPY.
  if (code != 0xCC || !src || !src->bitmap || src->surface) return FALSE;
  POINT a = dst->ToDevice(POINT{x, y}), b = dst->ToDevice(POINT{x + width, y + height});
  POINT sa = src->ToDevice(POINT{srcX, srcY});
  POINT sb = src->ToDevice(POINT{srcX + srcWidth, srcY + srcHeight});
  RECT d{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  RECT s{std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::max(sa.x, sb.x), std::max(sa.y, sb.y)};
  const BitmapObject& bmp = *src->bitmap;
  // The part of the source outside its bitmap has nothing to copy; the target shrinks with it.
  RECT inside{std::max<LONG>(s.left, 0), std::max<LONG>(s.top, 0),
              std::min<LONG>(s.right, bmp.width), std::min<LONG>(s.bottom, bmp.height)};
  // Passing this test also means that s has a positive width and height, which the divisions below
  // depend on. Having nothing to copy counts as success.
  if (inside.right <= inside.left || inside.bottom <= inside.top || d.right <= d.left ||
      d.bottom <= d.top)
    return TRUE;
  const double fx = double(d.right - d.left) / (s.right - s.left);
  const double fy = double(d.bottom - d.top) / (s.bottom - s.top);
  // For example, a source from -10 to 30 drawn onto 0 to 80 gives fx = 2. If the bitmap is at
  // least 30 wide, the part inside is 0 to 30, and the target becomes 20 to 80.
  RECT target{d.left + LONG((inside.left - s.left) * fx), d.top + LONG((inside.top - s.top) * fy),
              d.left + LONG((inside.right - s.left) * fx),
              d.top + LONG((inside.bottom - s.top) * fy)};
  dst->surface->DrawBitmap(target, bmp, inside, dst->DeviceBounds());
  return TRUE;
}

}  // namespace

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
  if (!dst || !dst->bitmap) return FALSE;
  // The ternary code sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
  const BYTE code = static_cast<BYTE>(rop >> 16);
  if (dst->surface)
    return SurfaceBlt(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, code);
  Target t = MapTarget(dst, x, y, width, height);
  // Decided before src is checked, so that PATCOPY or BLACKNESS works with a null source DC.
  if (!gdi_detail::Rop3UsesSource(code)) return t.empty ? TRUE : PatternOnly(dst, t, code);
  if (!src || !src->bitmap) return FALSE;
  // Follows the source check, so a missing source fails even when nothing is visible.
  if (t.empty) return TRUE;

  POINT a = src->ToDevice(POINT{srcX, srcY});
  POINT b = src->ToDevice(POINT{srcX + srcWidth, srcY + srcHeight});
  Span sx = DeviceSpan(a.x, b.x), sy = DeviceSpan(a.y, b.y);
  if (sx.length == 0 || sy.length == 0) return TRUE;
  const BitmapObject& sbmp = *src->bitmap;
  std::vector<int> xs = MapAxis(t.x, sx, sbmp.width);
  std::vector<int> ys = MapAxis(t.y, sy, sbmp.height);

  BitmapObject& dbmp = *dst->bitmap;
  const BrushObject* brush = dst->brush;
  const bool usesPattern = gdi_detail::Rop3UsesPattern(code);
  if (usesPattern && (!brush || brush->style == BS_NULL)) return TRUE;
  SourceReader read(src, dst);

  // Painting frames and tiles: plain copies into colour bitmaps skip the per-pixel dispatch.
  if (code == 0xCC && dbmp.kind == BitmapKind::kCompatible && &sbmp != &dbmp && !sbmp.IsMono()) {
    CopyRows(sbmp, dbmp, t, xs, ys);
    return TRUE;
  }

  // Masks and transparent drawing: source-and-destination operations between plain colour and
  // monochrome bitmaps work on the pixel arrays directly.
  if (!usesPattern && &sbmp != &dbmp && sbmp.kind != BitmapKind::kDibSection &&
      dbmp.kind != BitmapKind::kDibSection) {
    CombineRows(sbmp, dbmp, t, xs, ys, code, read);
    return TRUE;
  }

  // Blitting within one bitmap reads every source pixel before any is overwritten.
  std::vector<Rgb32> rows;
  // What is left here is a blit within one bitmap, an operation on both source and pattern such as
  // MERGECOPY, or a DIB section case that CopyRows does not take.
  const bool sameBitmap = &sbmp == &dbmp;
  const int vw = t.visible.right - t.visible.left;
  // Moving the pixels 1, 2, 3 right by one without this buffer would read values already
  // overwritten and spread the 1 along the row.
  if (sameBitmap) {
    rows.resize(static_cast<std::size_t>(vw) * (t.visible.bottom - t.visible.top));
    for (int dy = t.visible.top; dy < t.visible.bottom; ++dy) {
      int syy = ys[dy - t.y.start];
      for (int dx = t.visible.left; dx < t.visible.right; ++dx) {
        int sxx = xs[dx - t.x.start];
        // The 0 is only a filler, since the drawing loop skips the same positions.
        rows[static_cast<std::size_t>(dy - t.visible.top) * vw + (dx - t.visible.left)] =
            (sxx >= 0 && syy >= 0) ? read(sxx, syy) : 0;
      }
    }
  }

  for (int dy = t.visible.top; dy < t.visible.bottom; ++dy) {
    const int syy = ys[dy - t.y.start];
    if (syy < 0) continue;
    for (int dx = t.visible.left; dx < t.visible.right; ++dx) {
      const int sxx = xs[dx - t.x.start];
      if (sxx < 0) continue;
      Rgb32 s =
          sameBitmap
              ? rows[static_cast<std::size_t>(dy - t.visible.top) * vw + (dx - t.visible.left)]
              : read(sxx, syy);
      if (code == 0xCC) {
        dbmp.Write(dx, dy, s);
        continue;
      }
      Rgb32 p = usesPattern ? PatternAt(*dst, *brush, dx, dy) : 0;
      dbmp.Write(dx, dy, Rop3(code, p, s, dbmp.Read(dx, dy)));
    }
  }
  return TRUE;
}

// Width and height are logical units of both DCs; differing scales stretch.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return StretchBlt(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

// Returns FALSE for a DC with a drawing surface and for codes that need a source, since there is
// none to read.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (!hdc || !hdc->bitmap || hdc->surface) return FALSE;
  const BYTE code = static_cast<BYTE>(rop >> 16);
  if (gdi_detail::Rop3UsesSource(code)) return FALSE;
  Target t = MapTarget(hdc, x, y, width, height);
  return t.empty ? TRUE : PatternOnly(hdc, t, code);
}
