#pragma once
// Synthetic animations for the view and preview benchmarks: frames of noisy 8-bit pixels, each
// with its own colour table, as a file would give them.

#include <cstdint>
#include <vector>

#include "image/dib.h"
#include "model/gif_viewer_doc.h"

namespace benchview {

inline HDIB MakeNoisyDib(int w, int h, std::uint32_t seed) {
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
  auto* table = reinterpret_cast<RGBQUAD*>(bi + 1);
  for (int i = 0; i < 256; ++i) {
    table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                       static_cast<BYTE>((i * 7 + seed) & 0xFF), 0};
  }
  BYTE* px = reinterpret_cast<BYTE*>(table + 256);
  std::uint32_t s = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < static_cast<std::size_t>(stride) * static_cast<std::size_t>(h); ++i) {
    s = s * 1664525u + 1013904223u;
    px[i] = static_cast<BYTE>(s >> 24);
  }
  return dib;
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
