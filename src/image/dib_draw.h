// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing with packed DIBs and device bitmaps: DIB sections for display, read-back into an
// HDIB, pixel-by-pixel rotation and flipping, and drawing with one transparent colour.

#include "platform/gdi/gdi.h"
#include "platform/memory/global_memory.h"

// A DIB section holding the image's pixels; *bits (when given) receives their address.
// RLE8 and RLE4 images are expanded into an uncompressed 8-bit section (their colour table
// first, the rest black), as a section cannot hold compressed rows. Null for a null,
// unreadable or unsupported image.
HBITMAP CreateDIBSectionFromDIB(HDIB hDIB, HPALETTE hPal, void** bits);

// A new HDIB of the bitmap at the given bit count (0: the bitmap's own), colour table from the
// palette (the default palette when null) for 1, 4 and 8 bits. Rows are always stored
// uncompressed; the header says BI_RGB whatever compression was asked for.
HDIB BitmapToDIB(HBITMAP hBitmap, DWORD compression, WORD bitCount, HPALETTE hPal);

// New bitmaps compatible with the DC's kind; angle 90 turns clockwise, 270 counter-clockwise.
// Mode 0 turns the image upside down, mode 1 mirrors it. Null for other angles or modes.
HBITMAP RotateBitmap(int angle, HDC hdc, HBITMAP hBitmap);
HBITMAP FlipBitmap(int mode, HDC hdc, HBITMAP hBitmap);

// Draws the area (left, top)-(right, bottom) of the DC: its background (the brush, or what the
// DC showed there when the brush is null) with the bitmap stretched to width × height at
// (x, y) inside the area; pixels of the transparent colour show the background.
void DrawTransparentBitmap(HDC hdc, int width, int height, int left, int top, int right, int bottom,
                           int x, int y, HBITMAP hBitmap, COLORREF transparent, HBRUSH hBrush,
                           HPALETTE hPal);
