// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A memory DC holding its own bitmap, released on every path, for raster tests.

#include <vector>

#include "platform/gdi/gdi.h"

namespace gditest {

class Canvas {
 public:
  // A colour canvas filled with the colour, or a monochrome one (all 0) when mono is set.
  Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0), bool mono = false)
      : dc(CreateCompatibleDC(nullptr)),
        bitmap(CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr)) {
    old = SelectObject(dc, bitmap);
    if (!mono) Fill(fill);
  }
  // Takes a bitmap made elsewhere (a DIB section, say).
  explicit Canvas(HBITMAP bmp) : dc(CreateCompatibleDC(nullptr)), bitmap(bmp) {
    old = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF c) {
    for (int y = 0; y < bitmap->height; ++y)
      for (int x = 0; x < bitmap->width; ++x) bitmap->Write(x, y, RgbFromColorRef(c));
  }
  // Device pixel as COLORREF, bypassing the DC's origins and clip.
  COLORREF At(int x, int y) const { return ColorRefFromRgb(bitmap->Read(x, y)); }
  // One character per pixel, rows joined by '|': '#' where the pixel is `on`, '.' otherwise.
  std::string Picture(COLORREF on) const {
    std::string s;
    for (int y = 0; y < bitmap->height; ++y) {
      if (y) s += '|';
      for (int x = 0; x < bitmap->width; ++x) s += At(x, y) == on ? '#' : '.';
    }
    return s;
  }

  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old = nullptr;
};

}  // namespace gditest
