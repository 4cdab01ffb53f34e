// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pens, brushes and the stock objects.

#include "platform/gdi/gdi_object.h"

enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2 };
enum : int {
  HS_HORIZONTAL = 0,
  HS_VERTICAL = 1,
  HS_FDIAGONAL = 2,
  HS_BDIAGONAL = 3,
  HS_CROSS = 4,
  HS_DIAGCROSS = 5,
};
enum : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  LONG lbHatch;
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct BrushObject final : GdiObject {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // Whether (x, y) of the device surface is a line of the hatch pattern (8 × 8 cells).
  bool HatchAt(int x, int y) const;
};
using HBRUSH = BrushObject*;

struct PenObject final : GdiObject {
  int style = PS_SOLID;
  int width = 1;  // 0 draws one pixel wide, as 1 does
  COLORREF color = 0;
  // Whether step n along a line is drawn in the pen colour (else it is a gap of the style).
  bool DashOn(int n) const;
};
using HPEN = PenObject*;

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
// Styles other than solid draw solid when the width is above 1.
HPEN CreatePen(int style, int width, COLORREF color);

enum : int {
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH = 1,
  GRAY_BRUSH = 2,
  DKGRAY_BRUSH = 3,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  HOLLOW_BRUSH = NULL_BRUSH,
  WHITE_PEN = 6,
  BLACK_PEN = 7,
  NULL_PEN = 8,
  SYSTEM_FONT = 13,
  DEFAULT_PALETTE = 15,
  DEFAULT_GUI_FONT = 17,
};

// A process-wide object that DeleteObject leaves alone; null for an unknown index.
HGDIOBJ GetStockObject(int index);
