// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting a frame's image to a rectangle of the canvas.

#include <cstring>

#include "image/dib.h"
#include "image/dib_draw.h"
#include "platform/gdi/scoped.h"
#include "platform/rect.h"
#include "platform/wintypes.h"
#include "view/strip/frame_strip.h"

namespace {

// An uncompressed 8-bit image cut to part (image pixels, top-down; empty: one pixel of index
// 0) by copying its index rows, so that every index survives, whatever colours the table
// repeats. Null when the image is of another kind, or too short, or no memory is left.
HDIB Cut8BitRows(HDIB hDIB, RECT part) {
  CGlobalLock lock(hDIB);
  const auto* bi = lock.as<const BITMAPINFOHEADER>();
  const std::size_t blockSize = GlobalSize(hDIB);
  if (!bi || blockSize < sizeof(BITMAPINFOHEADER) || bi->biSize < sizeof(BITMAPINFOHEADER) ||
      bi->biBitCount != 8 || bi->biCompression != BI_RGB || bi->biWidth <= 0 || bi->biHeight <= 0) {
    return nullptr;
  }
  const std::size_t tableBytes = DIBColorTableSize(bi);
  const std::size_t pixelsAt = DIBPixelOffset(bi);
  const std::size_t stride =
      static_cast<std::size_t>(DibRowBytes(static_cast<std::uint64_t>(bi->biWidth), 8));
  if (blockSize < pixelsAt ||
      (blockSize - pixelsAt) / stride < static_cast<std::size_t>(bi->biHeight))
    return nullptr;

  // Never more than the block holds, whatever size the frame claims.
  const RECT whole{0, 0, bi->biWidth, bi->biHeight};
  IntersectRect(&part, &part, &whole);
  const bool empty = IsRectEmpty(&part);
  const LONG w = empty ? 1 : part.right - part.left;
  const LONG h = empty ? 1 : part.bottom - part.top;
  const std::size_t newStride =
      static_cast<std::size_t>(DibRowBytes(static_cast<std::uint64_t>(w), 8));
  const std::size_t newPixelsAt = sizeof(BITMAPINFOHEADER) + tableBytes;
  HDIB cut = GlobalAlloc(GHND, newPixelsAt + newStride * static_cast<std::size_t>(h));
  if (!cut) return nullptr;
  CGlobalLock out(cut);
  auto* nbi = out.as<BITMAPINFOHEADER>();
  *nbi = *bi;
  nbi->biSize = sizeof(BITMAPINFOHEADER);
  nbi->biWidth = w;
  nbi->biHeight = h;
  nbi->biSizeImage = static_cast<DWORD>(newStride * static_cast<std::size_t>(h));
  std::memcpy(nbi + 1, lock.as<const BYTE>() + bi->biSize, tableBytes);
  if (empty) return cut;  // zero-filled: index 0
  const BYTE* src = lock.as<const BYTE>() + pixelsAt;
  BYTE* dst = out.as<BYTE>() + newPixelsAt;
  for (LONG y = 0; y < h; ++y) {
    // Rows are stored bottom row first.
    const std::size_t from = static_cast<std::size_t>(bi->biHeight - 1 - (part.top + y));
    const std::size_t to = static_cast<std::size_t>(h - 1 - y);
    std::memcpy(dst + to * newStride, src + from * stride + static_cast<std::size_t>(part.left),
                static_cast<std::size_t>(w));
  }
  return cut;
}

// Any other image goes through a device bitmap and comes back at its old bit count.
HDIB CutThroughBitmap(HDC hdc, const CGifFrame& f, const RECT& part) {
  WORD bitCount = 0;
  DWORD compression = BI_RGB;
  {
    CGlobalLock lock(f.m_hDIB);
    const auto* bi = lock.as<const BITMAPINFOHEADER>();
    if (!bi) return nullptr;
    bitCount = bi->biBitCount;
    compression = bi->biCompression;
  }
  const bool empty = IsRectEmpty(&part);
  const int w = empty ? 1 : part.right - part.left;
  const int h = empty ? 1 : part.bottom - part.top;
  CScreenDC screen;
  if (!hdc) hdc = screen.get();
  CMemoryDC dst(hdc, CreateCompatibleBitmap(hdc, w, h), true);
  if (!dst) return nullptr;
  if (empty) {
    // The single pixel shows palette entry 0, which becomes its index.
    PALETTEENTRY e{};
    GetPaletteEntries(f.m_hPalette, 0, 1, &e);
    HBRUSH b = CreateSolidBrush(RGB(e.peRed, e.peGreen, e.peBlue));
    RECT all{0, 0, 1, 1};
    FillRect(dst.get(), &all, b);
    DeleteObject(b);
  } else {
    CMemoryDC src(hdc, CreateDIBSectionFromDIB(f.m_hDIB, f.m_hPalette, nullptr), true);
    if (!src) return nullptr;
    BitBlt(dst.get(), 0, 0, w, h, src.get(), part.left, part.top, SRCCOPY);
  }
  HBITMAP bmp = static_cast<HBITMAP>(GetCurrentObject(dst.get(), OBJ_BITMAP));
  return BitmapToDIB(bmp, compression, bitCount, f.m_hPalette);
}

}  // namespace

BOOL CFrameStrip::PrepareFrameCut(HDC hdc, int nFrame, const RECT& rcKeep, FRAMECUT* pCut) const {
  const CGifFrame* f = GetStripDocument()->GetFrame(nFrame);
  if (!f || !f->m_hDIB) return FALSE;
  const RECT frame{f->m_nLeft, f->m_nTop, f->m_nLeft + f->m_nWidth, f->m_nTop + f->m_nHeight};
  RECT kept;
  IntersectRect(&kept, &rcKeep, &frame);
  RECT part = kept;  // in image pixels
  OffsetRect(&part, -f->m_nLeft, -f->m_nTop);
  HDIB cut = Cut8BitRows(f->m_hDIB, part);
  if (!cut) cut = CutThroughBitmap(hdc, *f, part);
  if (!cut) return FALSE;
  pCut->hDIB = cut;
  pCut->rcFrame = kept;
  pCut->bEmpty = IsRectEmpty(&kept);
  return TRUE;
}

HDIB CFrameStrip::ApplyFrameCut(int nFrame, FRAMECUT& cut) {
  CGifFrame* f = GetStripDocument()->GetFrame(nFrame);
  HDIB old = f->SetImage(cut.hDIB);
  cut.hDIB = nullptr;
  if (cut.bEmpty) {
    // Nothing was kept: the frame becomes one transparent pixel in the corner.
    f->m_nLeft = 0;
    f->m_nTop = 0;
    f->m_bTransparent = TRUE;
    f->m_nTransIndex = 0;
  } else {
    f->m_nLeft = cut.rcFrame.left;
    f->m_nTop = cut.rcFrame.top;
  }
  return old;
}
