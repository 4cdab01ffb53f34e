// SPDX-License-Identifier: GPL-3.0-or-later
// Packed DIBs (a BMP file's file header is skipped) turned into DIB sections, RLE streams
// included, then read back pixel by pixel and into a new HDIB.
#include <cstdint>
#include <cstring>

#include "image/dib_draw.h"
#include "platform/memory/memory_budget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Sections of the sizes a header claims must be refused cleanly, and quickly.
  SetMemoryBudget(std::uint64_t{64} << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= sizeof(BITMAPFILEHEADER) && data[0] == 'B' && data[1] == 'M') {
    data += sizeof(BITMAPFILEHEADER);
    size -= sizeof(BITMAPFILEHEADER);
  }
  HDIB h = GlobalAlloc(GHND, size);
  if (!h) return 0;
  {
    CGlobalLock lock(h);
    if (size) std::memcpy(lock.get(), data, size);
  }
  HBITMAP bmp = CreateDIBSectionFromDIB(h, nullptr, nullptr);
  if (bmp && static_cast<std::int64_t>(bmp->width) * bmp->height <= 1 << 20) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    volatile COLORREF sink = 0;
    for (int y = 0; y < bmp->height; ++y)
      for (int x = 0; x < bmp->width; ++x) sink = sink ^ GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    GlobalFree(BitmapToDIB(bmp, BI_RGB, 8, nullptr));
  }
  if (bmp) DeleteObject(bmp);
  GlobalFree(h);
  return 0;
}
