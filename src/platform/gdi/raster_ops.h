// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Raster-operation arithmetic shared by blits and drawing (internal to the raster).

#include "platform/gdi/dc.h"

namespace gdi_detail {

// Ternary raster operation: the code's truth table indexed by (pattern, source, destination).
inline Rgb32 Rop3(BYTE code, Rgb32 p, Rgb32 s, Rgb32 d) {
  switch (code) {
    case 0xCC:
      return s;
    case 0x88:
      return s & d;
    case 0xEE:
      return s | d;
    case 0x66:
      return s ^ d;
    case 0xF0:
      return p;
    default:
      break;
  }
  Rgb32 r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & 0x00FFFFFF;
}

// Binary mix of pen and destination: mode - 1 is the truth table indexed by (pen, dest).
inline Rgb32 Rop2(int mode, Rgb32 p, Rgb32 d) {
  if (mode == R2_COPYPEN) return p;
  const int t = mode - 1;
  Rgb32 r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & 0x00FFFFFF;
}

inline bool Rop3UsesSource(BYTE code) {
  return ((code >> 2) & 0x33) != (code & 0x33);
}
inline bool Rop3UsesPattern(BYTE code) {
  return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// A pen or brush colour as a raster value of the bitmap: monochrome bitmaps take the nearer of
// black and white.
inline Rgb32 ColorValue(const BitmapObject& bmp, COLORREF c) {
  if (!bmp.IsMono()) return RgbFromColorRef(c);
  return (GetRValue(c) + GetGValue(c) + GetBValue(c)) >= 383 ? kMonoOne : 0;
}

// The brush's raster value at device pixel (x, y); hatch gaps take the background colour.
inline Rgb32 PatternAt(const DeviceContext& dc, const BrushObject& brush, int x, int y) {
  if (brush.style == BS_HATCHED && !brush.HatchAt(x, y)) return ColorValue(*dc.bitmap, dc.bkColor);
  return ColorValue(*dc.bitmap, brush.color);
}

}  // namespace gdi_detail
