// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fingerprints of decoded images for scripts and comparisons: 64-bit FNV-1a over the pixel
// indices (rows from the top, width bytes each, no padding) and over the 256-entry colour
// table (red, green, blue per entry).

#include <cstddef>
#include <cstdint>

#include "platform/memory/global_memory.h"

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

inline std::uint64_t Fnv1a(const void* data, std::size_t size,
                           std::uint64_t hash = kFnvOffsetBasis) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * kFnvPrime;
  return hash;
}

struct GIFIMAGEHASH {
  std::uint64_t nPixels = kFnvOffsetBasis;
  std::uint64_t nPalette = kFnvOffsetBasis;
};

// For an 8-bit packed DIB with a 256-entry table, as the reader makes them; false otherwise.
bool HashGifImage(HDIB hDIB, GIFIMAGEHASH* hash);
