// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block structure of a GIF stream as a test sees it: the extension blocks (raw bytes, the
// graphic control and looping blocks left out) with the number of images before each, the
// images' interlace flags and the screen's aspect byte. Two streams that carry the same blocks
// in the same places compare equal whatever their image data.

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/test_support.h"

namespace giffixture {

struct BlockLayout {
  int aspect = -1;
  std::vector<std::pair<int, testsupport::Bytes>> kept;  // (images before it, raw block)
  std::vector<bool> interlaced;
  bool ok = false;
  bool operator==(const BlockLayout&) const = default;
};

inline BlockLayout ReadBlockLayout(const testsupport::Bytes& b) {
  BlockLayout out;
  std::size_t i = 13;
  auto skipTable = [&](std::uint8_t packed) {
    if (packed & 0x80) i += 3u << ((packed & 7) + 1);
  };
  auto skipSubBlocks = [&] {
    while (i < b.size() && b[i] != 0) i += 1 + b[i];
    ++i;
  };
  if (b.size() < 13) return out;
  out.aspect = b[12];
  skipTable(b[10]);
  int images = 0;
  while (i < b.size()) {
    const std::uint8_t k = b[i++];
    if (k == 0x3B) {
      out.ok = true;
      break;
    }
    if (k == 0x2C) {
      if (i + 9 > b.size()) break;
      const std::uint8_t packed = b[i + 8];
      out.interlaced.push_back((packed & 0x40) != 0);
      i += 9;
      skipTable(packed);
      ++i;  // minimum code size
      skipSubBlocks();
      ++images;
    } else if (k == 0x21 && i < b.size()) {
      const std::size_t start = i - 1;
      const std::uint8_t label = b[i++];
      const bool loop =
          label == 0xFF && i + 12 <= b.size() && !std::memcmp(&b[i + 1], "NETSCAPE2.0", 11);
      skipSubBlocks();
      if (i > b.size()) break;
      if (label != 0xF9 && !loop)
        out.kept.emplace_back(images, testsupport::Bytes(b.begin() + static_cast<long>(start),
                                                         b.begin() + static_cast<long>(i)));
    }
  }
  return out;
}

}  // namespace giffixture
