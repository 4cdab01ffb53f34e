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
};

// Writes `height` rows of `width` indices, `dstStride` bytes apart, in the source's row order.
void RemapPixels(const REMAPSOURCE& src, CNearestColour& nearest, EDither dither, BYTE* dst,
                 std::size_t dstStride);
