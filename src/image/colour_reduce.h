// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// True-colour pixels to at most QUANTIZEOPTIONS::nColors colours, with the palette search and
// the dithering the options choose.

#include <cstddef>
#include <cstdint>

#include "image/colour_options.h"
#include "image/remap.h"
#include "platform/wintypes.h"

// k-means passes of the refined search; they stop earlier once the error settles.
constexpr int kHighQualityPasses = 10;

// Writes indices (rows `dstStride` apart, the source's row order) and a 256-entry table (zeros
// after the colours made); returns the number of colours, or -1 when memory ran out. The fast
// search is the octree and needs the scratch heap open.
int ReduceColours(const REMAPSOURCE& src, const QUANTIZEOPTIONS& options, BYTE* dst8,
                  std::size_t dstStride, RGBQUAD* table);

// What ReduceColours allocates for a picture of this size, besides its input and output.
std::uint64_t ReduceColoursBytes(int width, int height, const QUANTIZEOPTIONS& options);
