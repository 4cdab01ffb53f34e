// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif/gif_hash.h"

#include "platform/wintypes.h"

// Hashes a DIB's pixels and colour table after checking the block's size twice: first for header
// and table, so that the fields can be read, then for the rows those fields claim. *hash is
// written only on success.
bool HashGifImage(HDIB hDIB, GIFIMAGEHASH* hash) {
  CGlobalLock lock(hDIB);
  if (!lock || GlobalSize(hDIB) < sizeof(BITMAPINFOHEADER) + 1024) return false;
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  if (bi->biBitCount != 8 || bi->biClrUsed != 256 || bi->biWidth < 0 || bi->biHeight < 0)
    return false;
  const std::size_t width = static_cast<std::size_t>(bi->biWidth);
  const std::size_t height = static_cast<std::size_t>(bi->biHeight);
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(width, 8));
  const auto* quads = reinterpret_cast<const RGBQUAD*>(bi + 1);
  const auto* bits = reinterpret_cast<const BYTE*>(quads + 256);
  if (GlobalSize(hDIB) < sizeof(BITMAPINFOHEADER) + 1024 + stride * height) return false;

  GIFIMAGEHASH h;
  // Rows are stored bottom-up: with height 3, image row 0 is stored row 2.
  for (std::size_t y = 0; y < height; ++y)
    h.nPixels = Fnv1a(bits + (height - 1 - y) * stride, width, h.nPixels);
  for (int i = 0; i < 256; ++i) {
    // Reordered because RGBQUAD stores blue first; its reserved byte stays out of the hash.
    const BYTE rgb[3] = {quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue};
    h.nPalette = Fnv1a(rgb, 3, h.nPalette);
  }
  *hash = h;
  return true;
}
