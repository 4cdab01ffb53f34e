// SPDX-License-Identifier: GPL-3.0-or-later
// Bit-field pixels with an alpha channel, which the 8-bit conversion has no place for: they go
// out as RGBA, so the caller can make transparent pixels of them.

#include <bit>
#include <cstring>

#include "image/dib.h"

namespace {
// Each 16- or 32-bit pixel is read as one number, split by four Channel objects built from the
// header's three masks and the caller's alpha mask, and written as four bytes. The header and size
// checks come before the output is resized, so a rejected image leaves the vector as it was. Rows
// come out top-down, the reverse of their stored order.
struct Channel {
  DWORD mask;
  int shift;
  DWORD max;
  explicit Channel(DWORD m)
      : mask(m), shift(m ? std::countr_zero(m) : 0), max(m ? m >> shift : 0) {}
  BYTE Of(DWORD px, BYTE absent) const {
    if (!max) return absent;
    // Adding max / 2 rounds to nearest: a 5-bit 16 gives (4080 + 15) / 31 = 132. The product is
    // 64-bit because a wide mask would overflow 32.
    return static_cast<BYTE>((std::uint64_t{(px & mask) >> shift} * 255 + max / 2) / max);
  }
};
}  // namespace

bool BitFieldDibToRgba(const void* dib, std::size_t size, DWORD alphaMask,
                       std::vector<std::uint8_t>* rgba) {
  BITMAPINFOHEADER bi;
  if (size < sizeof bi) return false;
  std::memcpy(&bi, dib, sizeof bi);
  if (bi.biSize != sizeof bi || bi.biCompression != BI_BITFIELDS ||
      (bi.biBitCount != 16 && bi.biBitCount != 32) || bi.biWidth <= 0 || bi.biHeight <= 0)
    return false;
  DWORD masks[3];
  const std::size_t offset = DIBPixelOffset(&bi);
  const std::size_t stride = DibRowBytes(static_cast<std::uint64_t>(bi.biWidth), bi.biBitCount);
  const auto w = static_cast<std::size_t>(bi.biWidth), h = static_cast<std::size_t>(bi.biHeight);
  if (size < offset || (size - offset) / stride < h) return false;
  const auto* bytes = static_cast<const BYTE*>(dib);
  std::memcpy(masks, bytes + sizeof bi, sizeof masks);
  const Channel r(masks[0]), g(masks[1]), b(masks[2]), a(alphaMask);
  const int bytesPerPixel = bi.biBitCount / 8;
  rgba->resize(w * h * 4);
  for (std::size_t y = 0; y < h; ++y) {
    const BYTE* row = bytes + offset + (h - 1 - y) * stride;
    BYTE* out = rgba->data() + y * w * 4;
    for (std::size_t x = 0; x < w; ++x) {
      // A 16-bit pixel fills just the low two bytes, so the rest must start at zero.
      DWORD px = 0;
      std::memcpy(&px, row + x * bytesPerPixel, bytesPerPixel);
      out[4 * x] = r.Of(px, 0);
      out[4 * x + 1] = g.Of(px, 0);
      out[4 * x + 2] = b.Of(px, 0);
      out[4 * x + 3] = a.Of(px, 255);
    }
  }
  return true;
}
