// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// New colour tables for 8-bit frames: each frame reduced to the colour count on its own, or one
// table shared by all frames, chosen by how long and how large each frame shows its colours.
// Transparent pixels stay transparent; their entry gets a colour no opaque entry has, so a
// reader that matches transparency by colour sees the same pixels.

#include <cstddef>

#include "image/colour_options.h"
#include "platform/wintypes.h"

struct INDEXEDFRAME {
  BYTE* pixels;  // rewritten in place
  std::size_t stride;
  int width, height;
  bool bBottomUp;
  RGBQUAD* table;   // 256 entries, rewritten (zeros after the colours in use)
  int nTransIndex;  // -1: none; rewritten
  int nLeft, nTop;  // on the canvas, where the ordered dither is anchored
  float weight;     // how long the frame is shown; its area counts through its pixels
};

// With options.bSharedPalette every frame gets the same table; otherwise each frame that uses
// more colours than options.nColors gets its own smaller one. A frame with a transparent index
// keeps one (after its opaque entries). False when memory ran out; each frame is then either
// unchanged or complete with its new table.
bool ReduceFramePalettes(INDEXEDFRAME* frames, int count, const QUANTIZEOPTIONS& options);
