#pragma once
// Octree colour quantiser: 24-bit rows (blue, green, red; rows padded to 4 bytes) to 8-bit
// indices (rows padded to 4 bytes) and a 256-entry colour table.

#include <cstdint>

#include "platform/wintypes.h"

// Number of colours made, or -1 when memory ran out. Needs the scratch heap open.
int QuantizeOctree(const BYTE* src24, BYTE* dst8, RGBQUAD* colorTable, int width, int height,
                   int maxColors);

// The most scratch memory QuantizeOctree takes for an image of this size.
std::uint64_t QuantizeScratchBytes(int width, int height);
