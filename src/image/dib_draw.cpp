// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib_draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/dib.h"
#include "image/rle.h"
#include "platform/gdi/scoped.h"

namespace {

// Converts between packed DIBs and device bitmaps, and transforms and draws the latter through
// memory DCs. Loading goes from header checks to a section, then to a bounded copy or a run-length
// expansion into its pixels. Read-back asks GDI twice, first for the header and then for the rows.
// Rotation and flipping share one pixel loop and differ in the coordinate mapping they pass.
// Returned bitmaps and blocks are the caller's to free.
bool Drawable(const BITMAPINFOHEADER& bi) {
  // The size is the section's to judge, by the memory budget.
  if (bi.biSize != sizeof(BITMAPINFOHEADER) || bi.biWidth <= 0 || bi.biHeight <= 0) return false;
  if (bi.biCompression == BI_RLE8) return bi.biBitCount == 8;
  if (bi.biCompression == BI_RLE4) return bi.biBitCount == 4;
  return true;  // the section refuses what it cannot hold
}

struct BitmapSize {
  int width = 0;
  int height = 0;
};

BitmapSize SizeOf(HBITMAP bmp) {
  BITMAP bm{};
  if (!bmp || !GetObject(bmp, sizeof bm, &bm)) return {};
  return BitmapSize{bm.bmWidth, bm.bmHeight};
}

// Copies every pixel through GetPixel/SetPixel into a new bitmap; `to` maps (x, y) of the
// source to the destination.
template <class Map>
HBITMAP TransformPixels(HDC hdc, HBITMAP src, bool swapSides, Map to) {
  BitmapSize s = SizeOf(src);
  if (s.width <= 0) return nullptr;
  CMemoryDC from(hdc, src);
  if (!from) return nullptr;
  HBITMAP dst = CreateCompatibleBitmap(from.get(), swapSides ? s.height : s.width,
                                       swapSides ? s.width : s.height);
  if (!dst) return nullptr;
  {
    CMemoryDC into(hdc, dst);
    if (!into) {
      DeleteObject(dst);
      return nullptr;
    }
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        POINT d = to(x, y, s);
        SetPixel(into.get(), d.x, d.y, GetPixel(from.get(), x, y));
      }
  }
  return dst;
}

}  // namespace

HBITMAP CreateDIBSectionFromDIB(HDIB hDIB, HPALETTE hPal, void** bits) {
  if (bits) *bits = nullptr;
  if (!hDIB) return nullptr;
  CGlobalLock lock(hDIB);
  const std::size_t blockSize = GlobalSize(hDIB);
  if (!lock || blockSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  const auto* dib = lock.as<const BYTE>();
  BITMAPINFOHEADER bi;
  std::memcpy(&bi, dib, sizeof bi);
  if (!Drawable(bi)) return nullptr;
  const std::size_t offset = DIBPixelOffset(&bi);
  // Past this test blockSize - offset cannot wrap below zero. The offset also includes the 40
  // header bytes, so offset - sizeof bi cannot either.
  if (offset > blockSize) return nullptr;
  const bool rle = bi.biCompression == BI_RLE8 || bi.biCompression == BI_RLE4;

  CScreenDC screen;
  CPaletteSelection screenPal(screen.get(), hPal, FALSE);
  if (!screen.get()) return nullptr;
  // The section is made from a copy of the header: the stored image keeps its own. Planes
  // other than 1 are ignored here as everywhere else in the core.
  BITMAPINFOHEADER h = bi;
  h.biPlanes = 1;
  // The expansion writes one byte per pixel, so a 4-bit image gets an 8-bit section too. The
  // stored size counts compressed bytes and is cleared, and a colours-used value of 0 stands for
  // the full 256 entries.
  if (rle) {
    h.biCompression = BI_RGB;
    h.biBitCount = 8;
    h.biSizeImage = 0;
    h.biClrUsed = 0;
  }
  // Masks or at most 256 entries: a file may claim more colours than a section holds, and
  // the extra ones are unused.
  std::vector<BYTE> info(sizeof h + 256 * sizeof(RGBQUAD), 0);
  std::memcpy(info.data(), &h, sizeof h);
  // With 300 stored entries there are 1200 bytes to copy but room for 1024, so the smaller bound
  // wins; with 16 entries the remainder stays zero, which is black.
  std::memcpy(info.data() + sizeof h, dib + sizeof bi,
              std::min(offset - sizeof bi, info.size() - sizeof h));
  void* pixels = nullptr;
  HBITMAP section = CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(info.data()),
                                     DIB_RGB_COLORS, &pixels);
  if (section && rle) {
    std::size_t stream = blockSize - offset;
    if (bi.biSizeImage != 0) stream = std::min<std::size_t>(stream, bi.biSizeImage);
    // A damaged stream still shows what it decoded; the rest stays index 0.
    ExpandRle(dib + offset, stream, bi.biBitCount, bi.biWidth, bi.biHeight,
              static_cast<BYTE*>(pixels), static_cast<std::size_t>(DibRowBytes(bi.biWidth, 8)));
  } else if (section) {
    std::size_t want =
        bi.biSizeImage ? bi.biSizeImage : static_cast<std::size_t>(section->dib.biSizeImage);
    // The copy is bounded by the header's claim, by what the block holds and by what the section
    // holds, whichever is least.
    std::size_t n =
        std::min({want, blockSize - offset, static_cast<std::size_t>(section->dib.biSizeImage)});
    CopyLeavingZeros(pixels, dib + offset, n);
  }
  GdiFlush();
  if (section && bits) *bits = pixels;
  return section;
}

HDIB BitmapToDIB(HBITMAP hBitmap, DWORD compression, WORD bitCount, HPALETTE hPal) {
  if (!hBitmap) return nullptr;
  if (!hPal) hPal = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  BITMAP bm{};
  if (!GetObject(hBitmap, sizeof bm, &bm)) return nullptr;
  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof bi;
  bi.biWidth = bm.bmWidth;
  bi.biHeight = bm.bmHeight;
  bi.biPlanes = 1;
  bi.biBitCount = bitCount ? bitCount : static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
  bi.biCompression = compression;

  CScreenDC screen;
  CPaletteSelection screenPal(screen.get(), hPal, FALSE);
  if (!screen.get()) return nullptr;
  // For 8 bits this is 40 + 1024 = 1064 bytes. It is computed before GDI rewrites the header, and
  // both the growth and the pixel address use this same value.
  const std::size_t headerAndTable = sizeof bi + DIBColorTableSize(&bi);
  HDIB hDIB = GlobalAlloc(GHND, headerAndTable);
  if (!hDIB) return nullptr;
  bool ok;
  {
    CGlobalLock lock(hDIB);
    auto* info = lock.as<BITMAPINFO>();
    std::memcpy(info, &bi, sizeof bi);
    // Without a pixel buffer this call delivers no rows, but it fills in header fields such as the
    // image size, which are copied out before the lock ends.
    ok = GetDIBits(screen.get(), hBitmap, 0, static_cast<UINT>(bi.biHeight), nullptr, info,
                   DIB_RGB_COLORS) != 0;
    bi = info->bmiHeader;
  }
  if (!ok) {
    GlobalFree(hDIB);
    return nullptr;
  }
  std::size_t imageSize = bi.biSizeImage;
  if (imageSize == 0) {
    // Used when GDI reports no size: 10 by 5 pixels at 24 bits take 32 padded bytes a row, 160 in
    // all, and half as much again, 240, for other encodings.
    imageSize = static_cast<std::size_t>(DibRowBytes(bi.biWidth, bi.biBitCount)) * bi.biHeight;
    if (bi.biCompression != BI_RGB) imageSize = imageSize * 3 / 2;
  }
  if (!GlobalReAlloc(hDIB, headerAndTable + imageSize, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
    GlobalFree(hDIB);
    return nullptr;
  }
  {
    CGlobalLock lock(hDIB);
    auto* info = lock.as<BITMAPINFO>();
    ok = lock && GetDIBits(screen.get(), hBitmap, 0, static_cast<UINT>(bi.biHeight),
                           lock.as<BYTE>() + headerAndTable, info, DIB_RGB_COLORS) != 0;
  }
  if (!ok) {
    GlobalFree(hDIB);
    return nullptr;
  }
  return hDIB;
}

HBITMAP RotateBitmap(int angle, HDC hdc, HBITMAP hBitmap) {
  switch (angle) {
    case 90:
      // In a 40 by 30 source the top left pixel (0, 0) goes to (29, 0), the top right corner of
      // the 30 by 40 result.
      return TransformPixels(hdc, hBitmap, true, [](int x, int y, BitmapSize s) {
        return POINT{s.height - 1 - y, x};
      });
    case 180:
      return TransformPixels(hdc, hBitmap, false, [](int x, int y, BitmapSize s) {
        return POINT{s.width - 1 - x, s.height - 1 - y};
      });
    case 270:
      return TransformPixels(hdc, hBitmap, true, [](int x, int y, BitmapSize s) {
        return POINT{y, s.width - 1 - x};
      });
    default:
      return nullptr;
  }
}

HBITMAP FlipBitmap(int mode, HDC hdc, HBITMAP hBitmap) {
  switch (mode) {
    case 0:
      return TransformPixels(hdc, hBitmap, false, [](int x, int y, BitmapSize s) {
        return POINT{x, s.height - 1 - y};
      });
    case 1:
      return TransformPixels(hdc, hBitmap, false, [](int x, int y, BitmapSize s) {
        return POINT{s.width - 1 - x, y};
      });
    default:
      return nullptr;
  }
}

void DrawTransparentBitmap(HDC hdc, int width, int height, int left, int top, int right, int bottom,
                           int x, int y, HBITMAP hBitmap, COLORREF transparent, HBRUSH hBrush,
                           HPALETTE hPal) {
  if (!hdc || !hBitmap) return;
  // Both are divisors further down, so zero must not get through.
  if (width == 0) width = 1;
  if (height == 0) height = 1;
  const BitmapSize s = SizeOf(hBitmap);
  const int areaW = right - left, areaH = bottom - top;
  if (s.width <= 0 || areaW <= 0 || areaH <= 0) return;

  CMemoryDC src(hdc, hBitmap);
  CMemoryDC img(hdc, CreateCompatibleBitmap(hdc, s.width, s.height), true);
  CMemoryDC msk(hdc, CreateBitmap(s.width, s.height, 1, 1, nullptr), true);
  CMemoryDC out(hdc, CreateCompatibleBitmap(hdc, areaW, areaH), true);
  if (!src || !img || !msk || !out) return;
  CPaletteSelection imgPal(img.get(), hPal, FALSE);
  BitBlt(img.get(), 0, 0, s.width, s.height, src.get(), 0, 0, SRCCOPY);
  // A colour-to-monochrome blit turns pixels of the source's background colour white and the rest
  // black, so the mask is white where the bitmap is transparent.
  SetBkColor(img.get(), transparent);
  BitBlt(msk.get(), 0, 0, s.width, s.height, img.get(), 0, 0, SRCCOPY);
  if (hBrush) {
    RECT r{0, 0, areaW, areaH};
    FillRect(out.get(), &r, hBrush);
  } else {
    BitBlt(out.get(), 0, 0, areaW, areaH, hdc, left, top, SRCCOPY);
  }
  // In the opposite direction white mask bits take the background colour and black ones the text
  // colour. The AND therefore blackens the transparent pixels and keeps the others, ready for the
  // OR below.
  SetBkColor(img.get(), RGB(0, 0, 0));
  SetTextColor(img.get(), RGB(255, 255, 255));
  BitBlt(img.get(), 0, 0, s.width, s.height, msk.get(), 0, 0, SRCAND);
  // Entering the image from the left or top cuts off the matching part of the source.
  int xOff = 0, yOff = 0;
  if (x < 0) xOff = -x, x = 0;
  if (y < 0) yOff = -y, y = 0;
  // For x = -20, width 100 and a source 50 wide, xOff is 20 and sx is 50 * 20 / 100 = 10, so 40
  // source columns fill the remaining 80. The product is 64-bit to avoid overflow.
  const int sx = static_cast<int>(static_cast<long long>(s.width) * xOff / width);
  const int sy = static_cast<int>(static_cast<long long>(s.height) * yOff / height);
  // The mask goes first: `out` still has the default black text and white background, so the AND
  // keeps the backdrop under transparent pixels and clears it to black elsewhere. The OR then adds
  // the image there.
  StretchBlt(out.get(), x, y, width - xOff, height - yOff, msk.get(), sx, sy, s.width - sx,
             s.height - sy, SRCAND);
  StretchBlt(out.get(), x, y, width - xOff, height - yOff, img.get(), sx, sy, s.width - sx,
             s.height - sy, SRCPAINT);
  // The DC is written once, with the finished area, so no intermediate step shows.
  BitBlt(hdc, left, top, areaW, areaH, out.get(), 0, 0, SRCCOPY);
}
