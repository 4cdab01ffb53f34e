// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface on a Qt paint device: printers, PDF files and the print preview. Figures
// arrive in device pixels and go to a QPainter; text stays text, images are drawn without
// smoothing. Without a painter the surface only answers GetDeviceCaps, which is what a print
// job's layout needs before the job starts.

#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"

class QPainter;
class QPaintDevice;
class QPrinter;

class CPainterSurface : public IDrawingSurface {
 public:
  // printer may be null for a device that is not a printer (no paper around the page).
  CPainterSurface(QPaintDevice* device, QPrinter* printer, QPainter* painter);

  int DeviceCaps(int index) const override;
  void FillRect(const RECT& rect, COLORREF color, const RECT& clip) override;
  void Line(POINT a, POINT b, COLORREF color, int width, const RECT& clip) override;
  void DrawBitmap(const RECT& dst, const BitmapObject& bitmap, const RECT& src,
                  const RECT& clip) override;
  int DrawText(const TextRequest& request) override;

 private:
  QPaintDevice* m_pDevice;
  QPrinter* m_pPrinter;
  QPainter* m_pPainter;
};

// A DC over the surface for its lifetime.
class CSurfaceDC {
 public:
  explicit CSurfaceDC(IDrawingSurface* surface) : m_hdc(CreateSurfaceDC(surface)) {}
  ~CSurfaceDC() {
    if (m_hdc) DeleteDC(m_hdc);
  }
  CSurfaceDC(const CSurfaceDC&) = delete;
  CSurfaceDC& operator=(const CSurfaceDC&) = delete;
  HDC get() const { return m_hdc; }

 private:
  HDC m_hdc;
};
