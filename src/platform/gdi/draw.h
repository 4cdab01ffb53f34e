// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing on a DC: pixels, lines, rectangles and fills. All coordinates are logical.
// Lines and outlines use the selected pen and the ROP2 mode; fills use a brush.

#include "platform/gdi/dc.h"

// CLR_INVALID outside the bitmap or the clip.
COLORREF GetPixel(HDC hdc, int x, int y);
// Returns the colour stored (black or white on a monochrome bitmap), CLR_INVALID outside.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
// Draws from the current position to (x, y), the end point excluded, and moves there.
BOOL LineTo(HDC hdc, int x, int y);

// The outline lies on the rectangle's left and top and one pixel inside its right and bottom;
// the brush fills the inside. Wide pens are centred on the outline.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// Fills left/top inclusive, right/bottom exclusive, with the brush (SRCCOPY, no ROP2).
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// A one-pixel outline in the brush.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
