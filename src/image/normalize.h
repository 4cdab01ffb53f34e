// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversion of packed DIBs of 1, 4, 8, 16, 24 or 32 bits (uncompressed, RLE4, RLE8, bit
// fields) to uncompressed 8-bit DIBs with a 256-entry colour table.

#include <cstddef>

#include "image/colour_options.h"
#include "platform/memory/global_memory.h"
#include "platform/wintypes.h"

// The packed DIB occupies `size` bytes from `dib`; nothing past them is read. Returns a
// process-heap block (free with ProcessHeapFree) whose colours-used field is the colour
// count, or null. The caller keeps the scratch heap open around the call.
BITMAPINFOHEADER* NormalizeTo8Bit(const void* dib, std::size_t size);
// With the user's colour choices: true colour, and indexed images with more colours than
// allowed, are reduced as they say. Default options are the call above.
BITMAPINFOHEADER* NormalizeTo8Bit(const void* dib, std::size_t size,
                                  const QUANTIZEOPTIONS& options);

// NormalizeTo8Bit into a new movable global block with colours used 256; opens and closes the
// scratch heap itself.
HDIB ConvertTo8Bit(const void* dib, std::size_t size);
HDIB ConvertTo8Bit(const void* dib, std::size_t size, const QUANTIZEOPTIONS& options);
