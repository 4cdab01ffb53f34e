// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Packed DIBs (40-byte header, colour table, rows bottom-up padded to 4 bytes) and BMP files.

#include <cstddef>
#include <cstdint>
#include <vector>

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
// Headers of 12, 40, 52, 56, 108 (V4) and 124 (V5) bytes are read, rows bottom-up or top-down;
// the block always has a 40-byte header and bottom-up rows.
HDIB ReadDIBFile(CFile& file, HPALETTE* palette);
// ReadDIBFile that also gives the alpha mask of a bit-field image whose header has one (V3 and
// later), 0 otherwise.
HDIB ReadDIBFileEx(CFile& file, HPALETTE* palette, DWORD* alphaMask);
// The pixels of a 16- or 32-bit bit-field DIB as RGBA rows from the top, alpha from alphaMask
// (opaque where the mask is 0). False for other layouts or a block too short.
bool BitFieldDibToRgba(const void* dib, std::size_t size, DWORD alphaMask,
                       std::vector<std::uint8_t>* rgba);
// Writes the 14-byte file header and the packed DIB. False for a null handle or a failed write.
bool WriteDIBFile(CWriteSink& file, HDIB hDIB);

HPALETTE CreateDIBPalette(HDIB hDIB);

// The byte of pixel (x, y), y counted from the top; false (value 0) outside the image.
bool GetDIBPixel(HDIB hDIB, int y, int x, BYTE* value);
