// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The octree quantiser written plainly, one node per cell and one tree walk per step, as the
// yardstick that the optimised QuantizeOctree must match byte for byte. Test-only.

#include "platform/wintypes.h"

namespace quantref {

// How the run went, so that a test can tell which paths its input took.
struct Stats {
  int finalDepth = 8;  // below 8 once the live-node limit gave up the deepest levels
  int reducePasses = 0;
};

// Same contract as QuantizeOctree, without the scratch heap.
int QuantizeOctreeReference(const BYTE* src24, BYTE* dst8, RGBQUAD* colorTable, int width,
                            int height, int maxColors, Stats* stats = nullptr);

}  // namespace quantref
