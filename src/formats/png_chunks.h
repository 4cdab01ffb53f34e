// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing PNG chunks: the reader rebuilds APNG frames as PNG files, the writers make them.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

inline void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void PutBe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data and the CRC over type and data.
inline void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
                     std::size_t length) {
  PutBe32(out, static_cast<std::uint32_t>(length));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (length) out.insert(out.end(), data, data + length);
  PutBe32(out,
          static_cast<std::uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(4 + length))));
}
