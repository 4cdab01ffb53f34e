// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Octree colour quantiser: 24-bit rows (blue, green, red; rows padded to 4 bytes) to 8-bit
// indices (rows padded to 4 bytes) and a 256-entry colour table.

#include <cstdint>

#include "platform/wintypes.h"

// Number of colours made, or -1 when memory ran out. Needs the scratch heap open. Scratch
// memory does not grow with the image beyond one row: it is bounded by the colour cube.
int QuantizeOctree(const BYTE* src24, BYTE* dst8, RGBQUAD* colorTable, int width, int height,
                   int maxColors);

// Row y (bottom-up, as stored) as 24-bit blue, green, red pixels: either a pointer into the
// caller's own rows or `buffer` (room for one row) filled. Called twice per row.
using QuantizeRowReader = const BYTE* (*)(const void* context, int y, BYTE* buffer);
// QuantizeOctree over rows made on demand, so that deeper or other layouts need no 24-bit copy.
int QuantizeOctreeRows(QuantizeRowReader read, const void* context, BYTE* dst8, RGBQUAD* colorTable,
                       int width, int height, int maxColors);

// The most scratch memory QuantizeOctree takes for an image of this size.
std::uint64_t QuantizeScratchBytes(int width, int height);
