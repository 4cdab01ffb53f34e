// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds GIF files in test code: a plain LZW encoder and block helpers, so that every fixture
// shows the bytes it is made of.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "gif/gif_reader.h"
#include "platform/wintypes.h"
#include "support/test_support.h"

namespace giffixture {

using testsupport::ByteBuilder;
using testsupport::Bytes;

enum class FullTable { kClear, kKeep };

// Standard GIF LZW: a clear code first, the end code last. With FullTable::kKeep the encoder
// goes on with 12-bit codes and a frozen table once all 4096 codes are in use.
inline Bytes LzwEncode(const Bytes& pixels, int minCodeSize, FullTable full = FullTable::kClear) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  Bytes out;
  std::uint32_t acc = 0;
  int bits = 0, size = minCodeSize + 1, next = clear + 2;
  auto emit = [&](int code) {
    acc |= std::uint32_t(code) << bits;
    bits += size;
    while (bits >= 8) {
      out.push_back(std::uint8_t(acc));
      acc >>= 8;
      bits -= 8;
    }
  };
  std::map<std::pair<int, int>, int> table;
  emit(clear);
  int prefix = -1;
  for (std::uint8_t p : pixels) {
    if (prefix < 0) {
      prefix = p;
      continue;
    }
    auto it = table.find({prefix, p});
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    emit(prefix);
    if (next < 4096) {
      table[{prefix, p}] = next++;
      // The decoder adds its entry one code later, so the width grows past the code just added.
      if (next > (1 << size) && size < 12) ++size;
    } else if (full == FullTable::kClear) {
      emit(clear);
      table.clear();
      size = minCodeSize + 1;
      next = clear + 2;
    }
    prefix = p;
  }
  if (prefix >= 0) emit(prefix);
  emit(end);
  if (bits > 0) out.push_back(std::uint8_t(acc));
  return out;
}

// Data as sub-blocks of at most blockLen bytes, then the zero-length terminator.
inline Bytes SubBlocks(const Bytes& data, std::size_t blockLen = 255) {
  Bytes out;
  for (std::size_t i = 0; i < data.size(); i += blockLen) {
    std::size_t n = std::min(blockLen, data.size() - i);
    out.push_back(std::uint8_t(n));
    out.insert(out.end(), data.begin() + i, data.begin() + i + n);
  }
  out.push_back(0);
  return out;
}

// A colour table of 2^(sizeBits+1) entries where entry i is (i, 2i, 3i) truncated to bytes.
inline Bytes RampTable(int sizeBits) {
  Bytes t;
  for (int i = 0; i < (2 << sizeBits); ++i) {
    t.push_back(std::uint8_t(i));
    t.push_back(std::uint8_t(2 * i));
    t.push_back(std::uint8_t(3 * i));
  }
  return t;
}

// Signature and screen descriptor; globalBits < 0 means no global table.
inline ByteBuilder Header(int width, int height, int globalBits = 1, const char* sig = "GIF89a") {
  ByteBuilder b;
  b.str(sig).u16(std::uint16_t(width)).u16(std::uint16_t(height));
  if (globalBits < 0) return b.u8({0x00, 0, 0});
  b.u8(std::uint8_t(0x80 | globalBits)).u8({0, 0});
  return b.bytes(RampTable(globalBits));
}

inline void Gce(ByteBuilder& b, int disposal, int delay, int transIndex, bool transFlag) {
  b.u8({0x21, 0xF9, 4}).u8(std::uint8_t((disposal << 2) | (transFlag ? 1 : 0)));
  b.u16(std::uint16_t(delay)).u8(std::uint8_t(transIndex)).u8(0);
}

inline void Netscape(ByteBuilder& b, int loop, std::uint8_t id = 1) {
  b.u8({0x21, 0xFF, 11}).str("NETSCAPE2.0").u8({3, id}).u16(std::uint16_t(loop)).u8(0);
}

struct Image {
  int width = 1, height = 1, left = 0, top = 0;
  Bytes pixels;  // rows from the top, in the file's order when interlaced
  int minCodeSize = 2;
  int localBits = -1;  // < 0: no local table
  bool interlaced = false;
  FullTable full = FullTable::kClear;
};

inline void ImageDescriptor(ByteBuilder& b, const Image& im) {
  b.u8(0x2C).u16(std::uint16_t(im.left)).u16(std::uint16_t(im.top));
  b.u16(std::uint16_t(im.width)).u16(std::uint16_t(im.height));
  std::uint8_t packed = im.interlaced ? 0x40 : 0;
  if (im.localBits >= 0) packed |= std::uint8_t(0x80 | im.localBits);
  b.u8(packed);
  if (im.localBits >= 0) b.bytes(RampTable(im.localBits));
}

inline void AddImage(ByteBuilder& b, const Image& im) {
  ImageDescriptor(b, im);
  b.u8(std::uint8_t(im.minCodeSize))
      .bytes(SubBlocks(LzwEncode(im.pixels, im.minCodeSize, im.full)));
}

// Pixels of a width x height image whose value at (x, y) is f(x, y).
template <class F>
Bytes Pixels(int width, int height, F f) {
  Bytes p;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.push_back(std::uint8_t(f(x, y)));
  return p;
}

// A read image's indices, rows from the top.
inline Bytes DecodedRows(const GIFREADIMAGE& image) {
  CGlobalLock lock(image.hDIB);
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  const std::size_t stride = DibRowBytes(bi->biWidth, 8);
  Bytes all;
  for (int y = 0; y < bi->biHeight; ++y) {
    const BYTE* row = lock.as<BYTE>() + 1064 + (bi->biHeight - 1 - y) * stride;
    all.insert(all.end(), row, row + bi->biWidth);
  }
  return all;
}

}  // namespace giffixture
