#pragma once
// LZW compression of one GIF image into data sub-blocks.

#include "platform/file/file.h"
#include "platform/wintypes.h"

// Encodes rowCount rows of width pixels, taken in the order of `rows`, with the given minimum
// code size (2..8; pixels must be below 2^minCodeSize). Writes the data sub-blocks but not the
// zero-length block that ends them. The tables come from the scratch heap, which must be open.
// False when the tables cannot be had or a write fails.
bool LzwEncode(const BYTE* const* rows, int rowCount, int width, int minCodeSize, CWriteSink& out);
