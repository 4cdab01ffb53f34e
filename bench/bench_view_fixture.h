#pragma once
// Synthetic animations for the view and preview benchmarks: frames of noisy 8-bit pixels, each
// with its own colour table, as a file would give them.

#include <cstdint>
#include <vector>

#include "image/dib.h"
#include "model/gif_viewer_doc.h"

namespace benchview {

// An 8-bit packed DIB of w × h: table(i) gives colour-table entry i, pixel(x, y, s) the index
// at (x, y), s a running noise state.
template <class Table, class Pixel>
HDIB Make8BitDib(int w, int h, Table table, Pixel pixel) {
  const int stride = (w + 3) & ~3;
  const std::size_t bytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) +
                            static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
  HDIB dib = GlobalAlloc(GHND, bytes);
  CGlobalLock lock(dib);
  auto* bi = lock.as<BITMAPINFOHEADER>();
  bi->biSize = 40;
  bi->biWidth = w;
  bi->biHeight = h;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  bi->biClrUsed = 256;
  auto* colors = reinterpret_cast<RGBQUAD*>(bi + 1);
  for (int i = 0; i < 256; ++i) colors[i] = table(i);
  BYTE* rows = reinterpret_cast<BYTE*>(colors + 256);
  std::uint32_t state = 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      state = state * 1664525u + 1013904223u;
      rows[static_cast<std::size_t>(y) * stride + x] = pixel(x, y, state);
    }
  }
  return dib;
}

inline HDIB MakeNoisyDib(int w, int h, std::uint32_t seed) {
  return Make8BitDib(
      w, h,
      [seed](int i) {
        return RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                       static_cast<BYTE>((i * 7 + seed) & 0xFF), 0};
      },
      [seed](int, int, std::uint32_t s) {
        return static_cast<BYTE>((s ^ seed * 2654435761u) >> 24);
      });
}

// count frames of w × h on a canvas of the same size; every other frame transparent at index 0
// when transparent is set.
inline void FillDocument(CGifViewerDoc& doc, int w, int h, int count, bool transparent) {
  doc.m_nScreenWidth = w;
  doc.m_nScreenHeight = h;
  for (int i = 0; i < count; ++i) {
    auto* f = new CGifFrame;
    HDIB dib = MakeNoisyDib(w, h, static_cast<std::uint32_t>(i));
    f->SetImage(dib);
    f->m_hPalette = CreateDIBPalette(dib);
    f->m_nDisposal = i % 3;
    if (transparent && i % 2 == 1) {
      f->m_bTransparent = TRUE;
      f->m_nTransIndex = 0;
    }
    doc.InsertFrame(doc.GetFrameCount(), f, FALSE, 0, 0);
  }
}

}  // namespace benchview
