// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Packed DIBs and BMP files built in code for the image-core tests.

#include <cstdint>
#include <vector>

#include <cstring>

#include "platform/memory/global_memory.h"
#include "support/test_support.h"

namespace dibfixtures {

using testsupport::Bytes;

struct DibSpec {
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bitCount = 8;
  std::uint32_t compression = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t sizeImage = 0;
  std::vector<std::uint32_t> masks;  // written right after the header when not empty
  std::vector<std::uint32_t> table;  // 0x00RRGGBB entries
  Bytes pixels;
};

inline Bytes PackedDib(const DibSpec& s) {
  testsupport::ByteBuilder b;
  b.u32(40).u32(static_cast<std::uint32_t>(s.width)).u32(static_cast<std::uint32_t>(s.height));
  b.u16(1).u16(s.bitCount).u32(s.compression).u32(s.sizeImage).u32(0).u32(0).u32(s.clrUsed).u32(0);
  for (std::uint32_t m : s.masks) b.u32(m);
  for (std::uint32_t c : s.table) b.u32(c);
  b.bytes(s.pixels);
  return b.take();
}

// The bytes in a movable global block, as frames hold their images.
inline HDIB ToHdib(const Bytes& bytes) {
  HDIB h = GlobalAlloc(GHND, bytes.size());
  CGlobalLock lock(h);
  if (lock.get()) std::memcpy(lock.get(), bytes.data(), bytes.size());
  return h;
}

// The packed DIB behind a 14-byte file header whose offset points at the pixels.
inline Bytes BmpFile(const DibSpec& s) {
  Bytes dib = PackedDib(s);
  std::uint32_t offBits = static_cast<std::uint32_t>(14 + dib.size() - s.pixels.size());
  testsupport::ByteBuilder b;
  b.str("BM").u32(static_cast<std::uint32_t>(14 + dib.size())).u16(0).u16(0).u32(offBits);
  b.bytes(dib);
  return b.take();
}

// Rows of 24-bit pixels (0x00RRGGBB), bottom row first, padded to 4 bytes.
inline Bytes Rows24(int width, const std::vector<std::uint32_t>& colors) {
  Bytes out;
  int stride = (width * 3 + 3) & ~3;
  for (std::size_t i = 0; i < colors.size(); i += static_cast<std::size_t>(width)) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = colors[i + static_cast<std::size_t>(x)];
      out.push_back(static_cast<std::uint8_t>(c));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
      out.push_back(static_cast<std::uint8_t>(c >> 16));
    }
    out.resize(out.size() + static_cast<std::size_t>(stride - width * 3));
  }
  return out;
}

}  // namespace dibfixtures
