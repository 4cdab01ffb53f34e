// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tiny GIF, BMP and in-memory images built in code for the document, engine and CLI tests.

#include <cstring>
#include <vector>

#include "platform/memory/global_memory.h"
#include "platform/wintypes.h"
#include "support/test_support.h"

namespace fixtures {

struct GifImageRecipe {
  int left = 0, top = 0, width = 1, height = 1;
  int delay = 0, disposal = 0;
  int transIndex = -1;
  std::vector<std::uint8_t> pixels;  // indices 0..3, row by row; empty: all 0
};

// A GIF89a with a 4-colour global table (black, red, green, blue) and an optional NETSCAPE2.0
// block (loopCount < 0: none). The LZW data sends a clear code before every pixel, so every
// code stays 3 bits wide and the encoding needs no table.
inline testsupport::Bytes MakeGif(int screenWidth, int screenHeight, int loopCount,
                                  const std::vector<GifImageRecipe>& images) {
  testsupport::ByteBuilder b;
  b.str("GIF89a").u16(screenWidth).u16(screenHeight).u8({0x81, 0, 0});
  b.u8({0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  if (loopCount >= 0) b.u8({0x21, 0xFF, 11}).str("NETSCAPE2.0").u8({3, 1}).u16(loopCount).u8(0);
  for (const GifImageRecipe& im : images) {
    std::uint8_t flags = static_cast<std::uint8_t>((im.disposal & 7) << 2);
    if (im.transIndex >= 0) flags |= 1;
    b.u8({0x21, 0xF9, 4, flags}).u16(im.delay).u8(im.transIndex >= 0 ? im.transIndex : 0).u8(0);
    b.u8(0x2C).u16(im.left).u16(im.top).u16(im.width).u16(im.height).u8(0);
    std::vector<int> codes;
    for (int i = 0; i < im.width * im.height; ++i) {
      codes.push_back(4);
      codes.push_back(im.pixels.empty() ? 0 : im.pixels[i]);
    }
    codes.push_back(5);
    testsupport::Bytes data;
    unsigned acc = 0, bits = 0;
    for (int c : codes) {
      acc |= static_cast<unsigned>(c) << bits;
      bits += 3;
      while (bits >= 8) {
        data.push_back(acc & 0xFF);
        acc >>= 8;
        bits -= 8;
      }
    }
    if (bits) data.push_back(acc & 0xFF);
    b.u8(2);
    for (std::size_t at = 0; at < data.size(); at += 255) {
      std::size_t n = std::min<std::size_t>(255, data.size() - at);
      b.u8(static_cast<std::uint8_t>(n));
      b.bytes(testsupport::Bytes(data.begin() + at, data.begin() + at + n));
    }
    b.u8(0);
  }
  b.u8(0x3B);
  return b.take();
}

// A BMP file of the given depth (8 or 24), every pixel the same value: an index into a
// grey 256-entry table at 8 bits, or 0x00RRGGBB at 24.
inline testsupport::Bytes MakeBmp(int width, int height, int bitCount, std::uint32_t value) {
  int colors = bitCount == 8 ? 256 : 0;
  int rowBytes = (width * bitCount / 8 + 3) & ~3;
  testsupport::ByteBuilder b;
  std::uint32_t offBits = 14 + 40 + colors * 4;
  b.str("BM").u32(offBits + rowBytes * height).u32(0).u32(offBits);
  b.u32(40).u32(width).u32(height).u16(1).u16(bitCount).u32(0).u32(rowBytes * height);
  b.u32(0).u32(0).u32(colors).u32(0);
  for (int i = 0; i < colors; ++i) b.u8({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  for (int y = 0; y < height; ++y) {
    int written = 0;
    for (int x = 0; x < width; ++x) {
      if (bitCount == 8) {
        b.u8(static_cast<std::uint8_t>(value));
        written += 1;
      } else {
        b.u8({std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16)});
        written += 3;
      }
    }
    for (; written < rowBytes; ++written) b.u8(0);
  }
  return b.take();
}

// An 8-bit packed DIB with the given colour table; pixels row by row from the top.
inline HDIB MakeDib8(int width, int height, const std::vector<RGBQUAD>& table,
                     const std::vector<std::uint8_t>& pixels) {
  int rowBytes = (width + 3) & ~3;
  std::size_t size = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + rowBytes * height;
  HDIB h = GlobalAlloc(GHND, size);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  bi->biSize = 40;
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  bi->biCompression = BI_RGB;
  bi->biSizeImage = rowBytes * height;
  bi->biClrUsed = 256;
  std::memcpy(p + 40, table.data(), table.size() * sizeof(RGBQUAD));
  BYTE* bits = p + 40 + 256 * sizeof(RGBQUAD);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bits[(height - 1 - y) * rowBytes + x] = pixels.empty() ? 0 : pixels[y * width + x];
  GlobalUnlock(h);
  return h;
}

}  // namespace fixtures
