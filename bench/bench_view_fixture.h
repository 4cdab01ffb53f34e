// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Synthetic animations for the view and preview benchmarks: frames of noisy 8-bit pixels, each
// with its own colour table, as a file would give them.

#include <cstdint>
#include <vector>

#include "image/dib.h"
#include "model/gif_viewer_doc.h"
#include "support/dib8_builder.h"

namespace benchview {

inline HDIB MakeNoisyDib(int w, int h, std::uint32_t seed) {
  std::uint32_t state = 1;
  return testsupport::Make8BitDib(
      w, h,
      [seed](int i) {
        return RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                       static_cast<BYTE>((i * 7 + seed) & 0xFF), 0};
      },
      [seed, &state](int, int) {
        state = state * 1664525u + 1013904223u;
        return static_cast<BYTE>((state ^ seed * 2654435761u) >> 24);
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
