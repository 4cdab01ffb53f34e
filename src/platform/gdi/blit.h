// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Block transfers between DCs. Raster operations are the ternary codes over pattern (the
// destination DC's brush), source and destination; BitBlt and StretchBlt clip to both
// bitmaps and to the destination's clip. Colour to monochrome: source pixels equal to the
// source DC's background colour become 1. Monochrome to colour: 0 becomes the destination
// DC's text colour, 1 its background colour.

#include "platform/gdi/dc.h"

enum : DWORD {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328,
  NOTSRCCOPY = 0x00330008,
  NOTSRCERASE = 0x001100A6,
  MERGECOPY = 0x00C000CA,
  MERGEPAINT = 0x00BB0226,
  PATCOPY = 0x00F00021,
  PATPAINT = 0x00FB0A09,
  PATINVERT = 0x005A0049,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Nearest neighbour; negative sizes mirror. Destination pixel i takes source pixel
// i × source size / destination size.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
// Raster operations without a source.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);

// Reads rows of the bitmap as a DIB. With bits null only the header is completed: a header
// with bit count 0 gets the bitmap's size and depth; biSizeImage is set. Otherwise lines
// [start, start + count) counted from the bottom are written, with the colour table for 1, 4
// and 8 bits (black and white for 1 bit, else the DC's palette, unused entries black; each
// colour maps to its nearest entry). Uncompressed only: a request for RLE gets BI_RGB rows and
// the header says so. Returns the lines written (or TRUE for the header-only call), 0 on
// failure.
int GetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT count, void* bits, BITMAPINFO* info,
              UINT usage);
