// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Packed DIBs (40-byte header, colour table, rows bottom-up padded to 4 bytes) and BMP files.

#include <cstddef>
#include <cstdint>

#include "platform/file/file.h"
#include "platform/gdi/palette.h"
#include "platform/memory/global_memory.h"
#include "platform/wintypes.h"

// Colour-table entries of a 12- or 40-byte header.
WORD DIBNumColors(const void* header);
// Bytes of the colour table: 3 per entry after a 12-byte header, 4 after a 40-byte one.
WORD DIBColorTableSize(const void* header);
// Bytes from the start of a 40-byte header to the pixels. A bit-field image keeps its three
// masks (red, green, blue) right after the header, before any colour table.
std::size_t DIBPixelOffset(const BITMAPINFOHEADER* header);

// Reads a BMP file (with or without its 14-byte file header) from the file's position.
// Sets *palette to the image's palette. Null on failure, also when the image block would pass
// the memory budget (platform/memory/memory_budget.h).
HDIB ReadDIBFile(CFile& file, HPALETTE* palette);
// Writes the 14-byte file header and the packed DIB. False for a null handle or a failed write.
bool WriteDIBFile(CWriteSink& file, HDIB hDIB);

HPALETTE CreateDIBPalette(HDIB hDIB);

// The byte of pixel (x, y), y counted from the top; false (value 0) outside the image.
bool GetDIBPixel(HDIB hDIB, int y, int x, BYTE* value);
