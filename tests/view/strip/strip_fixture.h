#pragma once
// A frame strip over a document built in code, with a visible area the test controls.

#include <utility>
#include <vector>

#include "image/dib.h"
#include "model/gif_viewer_doc.h"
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
  const int stride = (w + 3) & ~3;
  const std::size_t bytes =
      sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + static_cast<std::size_t>(stride * h);
  HDIB dib = GlobalAlloc(GHND, bytes);
  {
    CGlobalLock lock(dib);
    auto* bi = lock.as<BITMAPINFOHEADER>();
    bi->biSize = 40;
    bi->biWidth = w;
    bi->biHeight = h;
    bi->biPlanes = 1;
    bi->biBitCount = 8;
    bi->biClrUsed = 256;
    auto* table = reinterpret_cast<RGBQUAD*>(bi + 1);
    for (int i = 0; i < 256; ++i) {
      COLORREF c = EntryColor(i);
      for (const auto& [index, color] : overrides) {
        if (index == i) c = color;
      }
      table[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
    BYTE* rows = reinterpret_cast<BYTE*>(table + 256);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        rows[(h - 1 - y) * stride + x] = pixels[static_cast<std::size_t>(y * w + x)];
      }
    }
  }
  auto* f = new CGifFrame;
  f->SetImage(dib);
  f->m_hPalette = CreateDIBPalette(dib);
  f->m_nLeft = left;
  f->m_nTop = top;
  return f;
}

}  // namespace stripfixture
