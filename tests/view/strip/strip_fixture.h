// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame strip over a document built in code, with a visible area the test controls.

#include <utility>
#include <vector>

#include "image/dib.h"
#include "model/gif_viewer_doc.h"
#include "support/dib8_builder.h"
#include "view/strip/frame_strip.h"

namespace stripfixture {

class TestStrip : public CFrameStrip {
 public:
  CGifViewerDoc doc;
  RECT visible{0, 0, 100000, 100000};

  // What the view does after the document changed: re-read the count, lay out, size.
  StripScrollSizes Refresh() {
    m_nFrameCount = doc.GetFrameCount();
    LayoutTiles();
    return ComputeScrollSizes();
  }

 protected:
  CGifViewerDoc* GetStripDocument() const override { return const_cast<CGifViewerDoc*>(&doc); }
  RECT GetVisibleRect() const override { return visible; }
};

// A colour drawing surface of w × h filled with a sentinel colour.
class Surface {
 public:
  static constexpr COLORREF kSentinel = RGB(1, 2, 3);
  Surface(int w, int h) {
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    m_bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bmp);
    HBRUSH b = CreateSolidBrush(kSentinel);
    RECT all{0, 0, w, h};
    FillRect(m_dc, &all, b);
    DeleteObject(b);
  }
  ~Surface() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

 private:
  HDC m_dc;
  HBITMAP m_bmp;
  HGDIOBJ m_old;
};

// n frames without images on a canvas of w × h.
inline void AddBlankFrames(CGifViewerDoc& doc, int w, int h, int n) {
  doc.m_nScreenWidth = w;
  doc.m_nScreenHeight = h;
  for (int i = 0; i < n; ++i) doc.InsertFrame(doc.GetFrameCount(), new CGifFrame, FALSE, 0, 0);
}

// Palette entry i is (i, 100, 200 - i) unless overridden, so every index has its own colour.
inline COLORREF EntryColor(int i) {
  return RGB(i, 100, 200 - i);
}

// An 8-bit frame of w × h whose pixel (x, y), counted from the top, is pixels[y * w + x].
inline CGifFrame* MakeFrame(int w, int h, int left, int top, const std::vector<BYTE>& pixels,
                            const std::vector<std::pair<int, COLORREF>>& overrides = {}) {
  HDIB dib = testsupport::Make8BitDib(
      w, h,
      [&](int i) {
        COLORREF c = EntryColor(i);
        for (const auto& [index, color] : overrides)
          if (index == i) c = color;
        return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
      },
      [&](int x, int y) { return pixels[static_cast<std::size_t>(y * w + x)]; });
  auto* f = new CGifFrame;
  f->SetImage(dib);
  f->m_hPalette = CreateDIBPalette(dib);
  f->m_nLeft = left;
  f->m_nTop = top;
  return f;
}

}  // namespace stripfixture
