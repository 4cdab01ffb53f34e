// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Device contexts: a target bitmap with the objects and settings that drawing uses.
// Coordinates given to drawing calls are logical; they pass through the window and viewport
// origins (and extents under MM_ANISOTROPIC) to device pixels of the selected bitmap.

#include <optional>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush_pen.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/text.h"

enum : int { MM_TEXT = 1, MM_ANISOTROPIC = 8 };

enum : int {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16,
};

enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

class IDrawingSurface;

struct RegionObject final : GdiObject {
  RECT rect{};
};
using HRGN = RegionObject*;

struct DeviceContext {
  BitmapObject* bitmap = nullptr;
  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  FontObject* font = nullptr;
  PaletteObject* palette = nullptr;
  bool paletteBackground = false;
  int realizeCount = 0;  // how often a palette was realised; pixels never change

  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;

  int mapMode = MM_TEXT;
  POINT windowOrg{};
  POINT viewportOrg{};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  std::optional<RECT> clip;  // device pixels
  POINT current{};           // logical current position of MoveToEx/LineTo

  // A window or screen DC. Window DCs may share one surface bitmap.
  bool screen = false;
  HWND window = nullptr;
  // Set for printers and PDF pages: figures go to it instead of the bitmap (surface.h).
  IDrawingSurface* surface = nullptr;

  // Logical to device coordinates, and back.
  POINT ToDevice(POINT p) const;
  POINT ToLogical(POINT p) const;
  // A logical length along x or y in device pixels (sign kept).
  int ScaleX(int v) const;
  int ScaleY(int v) const;
  // Device pixels a drawing may touch: the bitmap limited by the clip rectangle.
  RECT DeviceBounds() const;
};
using HDC = DeviceContext*;

// A memory DC holding a 1 × 1 monochrome bitmap, the white brush, the black pen and the
// default palette. Null hdc means compatible with the screen.
HDC CreateCompatibleDC(HDC hdc);
// Deselects everything; the objects the caller selected stay alive for the caller to delete.
BOOL DeleteDC(HDC hdc);

// The screen DC (null window): a DC over a 1 × 1 colour surface, so that bitmaps compatible
// with it are colour bitmaps. Other windows are served by the provider the UI installs.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC hdc);
using WindowDcProvider = HDC (*)(HWND window);
using WindowDcReleaser = int (*)(HWND window, HDC hdc);
void SetWindowDcProvider(WindowDcProvider provider, WindowDcReleaser releaser);

enum : int {
  HORZRES = 8,
  VERTRES = 10,
  BITSPIXEL = 12,
  PLANES = 14,
  NUMCOLORS = 24,
  RASTERCAPS = 38,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  SIZEPALETTE = 104,
};
int GetDeviceCaps(HDC hdc, int index);
// What the screen DC reports (the UI layer sets the real screen's values).
void SetScreenMetrics(int width, int height, int dpiX, int dpiY);

// Returns the previous object of the same kind, null on failure (a null or unknown object,
// a bitmap already selected into another DC). Selecting a region sets the clip instead and
// returns the region.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT kind);
enum : UINT { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7 };
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL forceBackground);
// Returns the number of palette entries realised.
UINT RealizePalette(HDC hdc);

COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);

int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* org);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC hdc, POINT* org);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
// Extents count only under MM_ANISOTROPIC; zero extents are refused.
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);

// Clip rectangles, logical coordinates. Return the region kind (NULLREGION, SIMPLEREGION) or
// ERROR.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2 };
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
// Device coordinates, as regions are; null removes the clip.
int SelectClipRgn(HDC hdc, HRGN rgn);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// The logical rectangle drawing can reach.
int GetClipBox(HDC hdc, RECT* rect);

BOOL GdiFlush();
