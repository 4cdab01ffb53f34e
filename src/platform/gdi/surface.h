// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Devices that draw by themselves, such as a printer or a PDF page: a DC that carries a
// surface hands it every figure in device units instead of writing pixels, so the same
// drawing code reaches paper, the print preview and a PDF (where text stays text).

#include "platform/gdi/bitmap.h"
#include "platform/gdi/text.h"

class IDrawingSurface {
 public:
  virtual ~IDrawingSurface() = default;
  // What GetDeviceCaps reports for the device; 0 for an index it does not know.
  virtual int DeviceCaps(int index) const = 0;
  // Every call below draws only inside clip (device pixels, already limited to the page).
  virtual void FillRect(const RECT& rect, COLORREF color, const RECT& clip) = 0;
  // A line of the given device width from a to b, b excluded.
  virtual void Line(POINT a, POINT b, COLORREF color, int width, const RECT& clip) = 0;
  // The part src of the bitmap (its own pixels) copied to dst without smoothing.
  virtual void DrawBitmap(const RECT& dst, const BitmapObject& bitmap, const RECT& src,
                          const RECT& clip) = 0;
  // Returns the text height in device pixels.
  virtual int DrawText(const TextRequest& request) = 0;
};

// A DC over the surface (not owned, must outlive the DC); release it with DeleteDC. Logical
// coordinates start as device pixels of the surface (MM_TEXT).
HDC CreateSurfaceDC(IDrawingSurface* surface);

enum : int {
  PHYSICALWIDTH = 110,
  PHYSICALHEIGHT = 111,
  PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113,
};
