// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 8-bit packed DIBs with a 256-entry table built in code, for tests and benchmarks.

#include <cstddef>

#include "platform/memory/global_memory.h"
#include "platform/wintypes.h"

namespace testsupport {

// A w × h image with a table of nColors entries: table(i) gives colour-table entry i,
// pixel(x, y) the index at (x, y) with y counted from the top (stored bottom row first, as DIBs
// are). Rows are filled top first.
template <class Table, class Pixel>
HDIB Make8BitDibColors(int w, int h, int nColors, Table table, Pixel pixel) {
  const std::size_t stride = (static_cast<std::size_t>(w) + 3) & ~std::size_t{3};
  const std::size_t bytes = sizeof(BITMAPINFOHEADER) +
                            static_cast<std::size_t>(nColors) * sizeof(RGBQUAD) +
                            stride * static_cast<std::size_t>(h);
  HDIB dib = GlobalAlloc(GHND, bytes);
  if (!dib) return nullptr;
  CGlobalLock lock(dib);
  auto* bi = lock.as<BITMAPINFOHEADER>();
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = w;
  bi->biHeight = h;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  bi->biClrUsed = static_cast<DWORD>(nColors);
  auto* colors = reinterpret_cast<RGBQUAD*>(bi + 1);
  for (int i = 0; i < nColors; ++i) colors[i] = table(i);
  BYTE* rows = reinterpret_cast<BYTE*>(colors + nColors);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      rows[static_cast<std::size_t>(h - 1 - y) * stride + static_cast<std::size_t>(x)] =
          pixel(x, y);
  return dib;
}

// The same with a full 256-entry table.
template <class Table, class Pixel>
HDIB Make8BitDib(int w, int h, Table table, Pixel pixel) {
  return Make8BitDibColors(w, h, 256, table, pixel);
}

}  // namespace testsupport
