// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mapping true-colour pixels to a palette, with or without dithering.
//
// Floyd-Steinberg here is selective: full strength where the picture is flat and one index
// covers a run of pixels (where bands would show), weak at edges and in noise, where the error
// would only add grain. Ordered dithering uses an 8 x 8 Bayer map fixed to canvas positions,
// so pixels that do not change between frames keep their colour.

#include <cstddef>

#include "image/colour_options.h"
#include "image/nearest_colour.h"
#include "platform/wintypes.h"

struct REMAPSOURCE {
  const BYTE* bgr;  // blue, green, red triplets
  std::size_t stride;
  int width, height;
  bool bBottomUp;  // the first row in memory is the picture's bottom row (a DIB)
  // The canvas position of the picture's top-left pixel, where the ordered map is anchored.
  int nLeft = 0, nTop = 0;
  // Optional, `width` bytes per row in the same order: nonzero pixels are left as they are in
  // the output and neither take nor pass on dither error (transparent or unchanged pixels).
  const BYTE* pSkip = nullptr;
  bool Skips(int x, int y) const {
    return pSkip && pSkip[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  }
};

// Writes `height` rows of `width` indices, `dstStride` bytes apart, in the source's row order.
void RemapPixels(const REMAPSOURCE& src, CNearestColour& nearest, EDither dither, BYTE* dst,
                 std::size_t dstStride);
