// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bitmaps of the software raster: device-compatible (32-bit 0x00RRGGBB, top row first, the
// memory layout of a Qt RGB32 image), monochrome (1 bit per pixel) and DIB sections (a packed
// DIB with its colour table, converted through that table when read or written).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi_object.h"

struct DeviceContext;
using HDC = DeviceContext*;

enum class BitmapKind { kCompatible, kMono, kDibSection };

// Pixel values inside the raster: 0x00RRGGBB for colour bitmaps, 0 or 0x00FFFFFF for
// monochrome ones, so raster operations work bit by bit on either kind.
using Rgb32 = std::uint32_t;
constexpr Rgb32 kMonoOne = 0x00FFFFFF;

constexpr Rgb32 RgbFromColorRef(COLORREF c) {
  return (static_cast<Rgb32>(GetRValue(c)) << 16) | (static_cast<Rgb32>(GetGValue(c)) << 8) |
         GetBValue(c);
}
constexpr COLORREF ColorRefFromRgb(Rgb32 v) {
  return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}

// Pixel storage from calloc: its zeroed pages are mapped on first touch, so a large bitmap
// costs memory only where it is drawn.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using ZeroedArray = std::unique_ptr<T[], FreeDeleter>;

struct BitmapObject final : GdiObject {
  BitmapKind kind = BitmapKind::kCompatible;
  int width = 0;
  int height = 0;

  // Compatible: width × height pixels. Monochrome: one byte (0 or 1) per pixel.
  ZeroedArray<Rgb32> rgb;
  ZeroedArray<BYTE> mono;

  // DIB section: the header as created (compression BI_RGB or BI_BITFIELDS), its masks,
  // a full colour table (2^bits entries for 1/4/8 bits) and the rows in DIB order.
  BITMAPINFOHEADER dib{};
  DWORD masks[3] = {0, 0, 0};
  std::vector<RGBQUAD> colorTable;
  ZeroedArray<BYTE> dibBits;
  std::size_t dibRowBytes = 0;
  bool topDown = false;

  bool IsMono() const { return kind == BitmapKind::kMono; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // Reads and writes raster values (see Rgb32); coordinates must be inside.
  Rgb32 Read(int x, int y) const;
  void Write(int x, int y, Rgb32 v);
  // The table entry a colour maps to in a DIB section of 1, 4 or 8 bits: an exact match when
  // there is one, else the nearest colour; the lowest index on ties.
  BYTE NearestIndex(Rgb32 v) const;
  // Called after the colour table changes.
  void ColorTableChanged() { m_nearest.clear(); }

  BYTE* DibRow(int y) {
    return dibBits.get() + dibRowBytes * static_cast<std::size_t>(topDown ? y : height - 1 - y);
  }
  const BYTE* DibRow(int y) const {
    return dibBits.get() + dibRowBytes * static_cast<std::size_t>(topDown ? y : height - 1 - y);
  }

 private:
  mutable std::unordered_map<Rgb32, BYTE> m_nearest;
};
using HBITMAP = BitmapObject*;

// A bitmap whose pixels would pass the memory budget (platform/memory/memory_budget.h) is
// refused like exhausted memory.

// A bitmap of the DC's kind: monochrome when the DC holds a monochrome bitmap (a fresh memory
// DC holds its 1 × 1 monochrome stock bitmap), device-compatible colour otherwise, including
// for DCs that hold a DIB section. Pixels start black. Null for sizes below 1 or too large.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// planes × bits must be 1 (monochrome) or 32 (compatible). Bits, when given, are rows top
// first: monochrome rows padded to 16 bits, most significant bit leftmost; 32-bit rows as
// 0x00RRGGBB words.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);

enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

// A DIB section from a 40-byte header (1, 4, 8, 16, 24 or 32 bits, BI_RGB, or BI_BITFIELDS at
// 16 and 32 bits with the three masks after the header), followed by its colour table of
// biClrUsed (or 2^bits) entries. The pixels start zero; *bits receives their address.
// Only DIB_RGB_COLORS is supported; null for anything else.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits,
                         void* section = nullptr, DWORD offset = 0);
// Colour table of the DIB section selected into the DC; returns the entries changed or read.
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);

// The pixel buffer of a device-compatible bitmap for wrapping without a copy (null for other
// kinds); *stride receives the bytes per row.
std::uint32_t* GetBitmapPixels(HBITMAP bmp, int* stride);

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  void* dshSection;
  DWORD dsOffset;
};
