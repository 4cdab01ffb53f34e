// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LZW compression of one GIF image into data sub-blocks.

#include "platform/file/file.h"
#include "platform/wintypes.h"

// The encoder's hash table and packet buffer, taken from the scratch heap (which must be open)
// once for all the images of one stream. Null when the memory cannot be had.
struct LZWTABLES;
LZWTABLES* AllocLzwTables();

// Encodes rowCount rows of width pixels, taken in the order of `rows`, with the given minimum
// code size (2..8; pixels must be below 2^minCodeSize). Writes the data sub-blocks but not the
// zero-length block that ends them. False when a write fails.
bool LzwEncode(LZWTABLES* tables, const BYTE* const* rows, int rowCount, int width, int minCodeSize,
               CWriteSink& out);
