// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Expansion of RLE8 and RLE4 pixel streams (outside bytes: every run is checked).

#include <cstddef>

#include "platform/wintypes.h"

enum class RleResult {
  kEnd,        // the end-of-bitmap code was reached
  kOutOfData,  // the stream stopped before its end code
  kLeftImage,  // a code other than the end came after the last row
};

// Expands the stream into rows of one byte per pixel, `stride` bytes apart, bottom row first
// (the DIB row order). Pixels that would fall outside the image (runs past a row's end,
// deltas beyond it) are dropped; rows after the last end the expansion. Pixels the stream
// never reaches are left as they were.
RleResult ExpandRle(const BYTE* data, std::size_t size, int bitCount, LONG width, LONG height,
                    BYTE* rows, std::size_t stride);
