// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/dc.h"

#include "platform/gdi/surface.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// Rounds a × b / c to the nearest integer, halves away from zero.
int MulDivRound(int a, int b, int c) {
  // The product is formed in 64 bits, so two large int factors cannot overflow before the
  // division.
  std::int64_t p = std::int64_t{a} * b;
  std::int64_t d = c;
  // Moving the sign of the divisor into the product leaves one sign to test when rounding. The
  // divisor must not be zero; SetExt refuses zero extents for that reason.
  if (d < 0) p = -p, d = -d;
  // C++ division truncates toward zero, so half the divisor is added in the direction of the sign:
  // 5 × 1 / 2 gives (5 + 1) / 2 = 3, and -5 × 1 / 2 gives (-5 - 1) / 2 = -3.
  std::int64_t q = p >= 0 ? (p + d / 2) / d : (p - d / 2) / d;
  return static_cast<int>(q);
}

// Built on the first call and shared by every memory DC as its initial bitmap. The stock flag is
// what lets SelectObject put it into several DCs at once.
BitmapObject& MonoStockBitmap() {
  static BitmapObject* bmp = [] {
    HBITMAP b = CreateBitmap(1, 1, 1, 1, nullptr);
    b->m_bStock = true;
    return b;
  }();
  return *bmp;
}

// The 32-bit counterpart, shared by screen DCs and surface DCs. Its 1 × 1 size is not what they
// report: GetDeviceCaps answers from g_screen or from the surface instead.
BitmapObject& ScreenSurface() {
  static BitmapObject* bmp = [] {
    HBITMAP b = CreateBitmap(1, 1, 1, 32, nullptr);
    b->m_bStock = true;
    return b;
  }();
  return *bmp;
}

struct ScreenMetrics {
  int width = 1920;
  int height = 1080;
  int dpiX = 96;
  int dpiY = 96;
};
// The sizes serve DCs flagged as screen, while the resolution serves every DC without a drawing
// surface, memory DCs included.
ScreenMetrics g_screen;
WindowDcProvider g_provider = nullptr;
WindowDcReleaser g_releaser = nullptr;

// Puts obj into a DC slot and keeps m_nSelected equal to the number of slots holding each object.
// obj must not be null, but the slot may be, as in a new DC. Selecting the object already there
// lowers and raises the same counter, so the count is unchanged.
template <class T>
T* Swap(T*& slot, T* obj) {
  T* old = slot;
  if (old) --old->m_nSelected;
  slot = obj;
  ++obj->m_nSelected;
  return old;
}

// Each default goes in through Swap rather than by assignment, so that the decrements in DeleteDC
// match. Returns null when the allocation fails, which callers must check before setting further
// fields.
HDC NewDC(BitmapObject& surface) {
  auto* dc = new (std::nothrow) DeviceContext;
  if (!dc) return nullptr;
  Swap(dc->bitmap, &surface);
  Swap(dc->pen, static_cast<PenObject*>(GetStockObject(BLACK_PEN)));
  Swap(dc->brush, static_cast<BrushObject*>(GetStockObject(WHITE_BRUSH)));
  Swap(dc->font, static_cast<FontObject*>(GetStockObject(SYSTEM_FONT)));
  Swap(dc->palette, static_cast<PaletteObject*>(GetStockObject(DEFAULT_PALETTE)));
  return dc;
}

RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

int RegionKind(const RECT& r) {
  return (r.right > r.left && r.bottom > r.top) ? SIMPLEREGION : NULLREGION;
}

}  // namespace

// Only lengths are scaled here, with no origin applied. With a viewport extent of 3 and a window
// extent of 2, a length of 10 becomes 15; extents of opposite sign flip the result.
int DeviceContext::ScaleX(int v) const {
  return mapMode == MM_ANISOTROPIC ? MulDivRound(v, viewportExt.cx, windowExt.cx) : v;
}
int DeviceContext::ScaleY(int v) const {
  return mapMode == MM_ANISOTROPIC ? MulDivRound(v, viewportExt.cy, windowExt.cy) : v;
}

// The window origin is removed before scaling and the viewport origin added after it, since the
// first is logical and the second is in device pixels. With origins 10 and 5 and a 2:1 scale, x =
// 30 maps to (30 - 10) × 2 + 5 = 45.
POINT DeviceContext::ToDevice(POINT p) const {
  return POINT{ScaleX(p.x - windowOrg.x) + viewportOrg.x,
               ScaleY(p.y - windowOrg.y) + viewportOrg.y};
}

// Undoes ToDevice in reverse order. Rounding can lose detail: at a scale of 1:4, logical 1 maps to
// device 0, which maps back to 0.
POINT DeviceContext::ToLogical(POINT p) const {
  int dx = p.x - viewportOrg.x;
  int dy = p.y - viewportOrg.y;
  if (mapMode == MM_ANISOTROPIC) {
    dx = MulDivRound(dx, windowExt.cx, viewportExt.cx);
    dy = MulDivRound(dy, windowExt.cy, viewportExt.cy);
  }
  return POINT{dx + windowOrg.x, dy + windowOrg.y};
}

RECT DeviceContext::DeviceBounds() const {
  RECT r{0, 0, bitmap ? bitmap->width : 0, bitmap ? bitmap->height : 0};
  // A DC with a drawing surface still holds the 1 × 1 stock bitmap, so the page size has to
  // replace the bitmap's size or nearly everything would be clipped away.
  if (surface) r = RECT{0, 0, surface->DeviceCaps(HORZRES), surface->DeviceCaps(VERTRES)};
  return clip ? Intersect(r, *clip) : r;
}

HDC CreateCompatibleDC(HDC) {
  return NewDC(MonoStockBitmap());
}

// Gives back the counts taken by Swap. Without this a bitmap would still count as selected and
// SelectObject would refuse it for other memory DCs.
BOOL DeleteDC(HDC hdc) {
  if (!hdc) return FALSE;
  for (GdiObject* o : {static_cast<GdiObject*>(hdc->bitmap), static_cast<GdiObject*>(hdc->pen),
                       static_cast<GdiObject*>(hdc->brush), static_cast<GdiObject*>(hdc->font),
                       static_cast<GdiObject*>(hdc->palette)})
    if (o) --o->m_nSelected;
  delete hdc;
  return TRUE;
}

// Only the null window is handled here. A real window gets null until a provider has been
// installed.
HDC GetDC(HWND window) {
  if (window) return g_provider ? g_provider(window) : nullptr;
  HDC dc = NewDC(ScreenSurface());
  if (dc) dc->screen = true;
  return dc;
}

int ReleaseDC(HWND window, HDC hdc) {
  if (!hdc) return 0;
  if (window) return g_releaser ? g_releaser(window, hdc) : 0;
  // With a null window, only a DC flagged as screen is destroyed; a memory DC passed by mistake is
  // left intact and 0 is returned.
  if (!hdc->screen) return 0;
  DeleteDC(hdc);
  return 1;
}

HDC CreateSurfaceDC(IDrawingSurface* surface) {
  if (!surface) return nullptr;
  // The colour stock surface makes bitmaps compatible with it colour bitmaps.
  HDC dc = NewDC(ScreenSurface());
  if (dc) dc->surface = surface;
  return dc;
}

// Both pointers are replaced together, so that DCs from one provider go back to its own releaser.
// Passing nulls makes GetDC fail and ReleaseDC return 0 for real windows.
void SetWindowDcProvider(WindowDcProvider provider, WindowDcReleaser releaser) {
  g_provider = provider;
  g_releaser = releaser;
}

int GetDeviceCaps(HDC hdc, int index) {
  if (!hdc) return 0;
  // A drawing surface answers every index itself, so none of the bitmap or screen values below
  // apply to it.
  if (hdc->surface) return hdc->surface->DeviceCaps(index);
  const bool mono = hdc->bitmap && hdc->bitmap->IsMono();
  switch (index) {
    case HORZRES:
      return hdc->screen ? g_screen.width : (hdc->bitmap ? hdc->bitmap->width : 0);
    case VERTRES:
      return hdc->screen ? g_screen.height : (hdc->bitmap ? hdc->bitmap->height : 0);
    case BITSPIXEL:
      return mono ? 1 : 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // -1 is the GDI convention for devices with more than 8 bits per pixel.
      return mono ? 2 : -1;
    case RASTERCAPS:
    case SIZEPALETTE:
      return 0;  // a true-colour device: no hardware palette
    case LOGPIXELSX:
      return g_screen.dpiX;
    case LOGPIXELSY:
      return g_screen.dpiY;
    default:
      return 0;
  }
}

// Zero or negative arguments leave the current value in place, so a caller can update some of the
// metrics alone.
void SetScreenMetrics(int width, int height, int dpiX, int dpiY) {
  if (width > 0) g_screen.width = width;
  if (height > 0) g_screen.height = height;
  if (dpiX > 0) g_screen.dpiX = dpiX;
  if (dpiY > 0) g_screen.dpiY = dpiY;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  if (!hdc || !obj) return nullptr;
  if (auto* b = dynamic_cast<BitmapObject*>(obj)) {
    // This test must come before the count test: the DC's own selection already makes the count
    // positive, and reselecting the same bitmap would otherwise be refused.
    if (b == hdc->bitmap) return b;
    // A bitmap sits in one memory DC at a time; window DCs are the exception, as any number of
    // them may draw on their window's surface at once (a handler holding one calls code that
    // takes its own).
    if (b->m_nSelected > 0 && !b->m_bStock && !hdc->screen) return nullptr;
    return Swap(hdc->bitmap, b);
  }
  if (auto* p = dynamic_cast<PenObject*>(obj)) return Swap(hdc->pen, p);
  if (auto* br = dynamic_cast<BrushObject*>(obj)) return Swap(hdc->brush, br);
  if (auto* f = dynamic_cast<FontObject*>(obj)) return Swap(hdc->font, f);
  if (auto* r = dynamic_cast<RegionObject*>(obj)) {
    // Only the rectangle is copied into the clip. The region is not counted as selected, and the
    // DC keeps no pointer to it.
    SelectClipRgn(hdc, r);
    return r;
  }
  // Palettes end up here too, as they are selected through SelectPalette.
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT kind) {
  if (!hdc) return nullptr;
  switch (kind) {
    case OBJ_PEN:
      return hdc->pen;
    case OBJ_BRUSH:
      return hdc->brush;
    case OBJ_PAL:
      return hdc->palette;
    case OBJ_FONT:
      return hdc->font;
    case OBJ_BITMAP:
      return hdc->bitmap;
    default:
      return nullptr;
  }
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL forceBackground) {
  if (!hdc || !pal) return nullptr;
  // The flag is only recorded; the palette is selected the same way either way.
  hdc->paletteBackground = forceBackground != FALSE;
  return Swap(hdc->palette, pal);
}

UINT RealizePalette(HDC hdc) {
  if (!hdc || !hdc->palette) return 0;
  ++hdc->realizeCount;
  return static_cast<UINT>(hdc->palette->entries.size());
}

// Generates a setter that returns the previous value and a matching getter. Both return the fail
// value for a null DC.
#define TORVANE_DC_SETTER(Set, Get, Type, field, fail) \
  Type Set(HDC hdc, Type value) {                      \
    if (!hdc) return fail;                             \
    Type old = hdc->field;                             \
    hdc->field = value;                                \
    return old;                                        \
  }                                                    \
  Type Get(HDC hdc) {                                  \
    return hdc ? hdc->field : fail;                    \
  }

TORVANE_DC_SETTER(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
TORVANE_DC_SETTER(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
#undef TORVANE_DC_SETTER

namespace {
// Shared by the mode setters, with the field passed as a member pointer. An out-of-range value
// changes nothing and returns 0, which no valid mode uses.
int SetMode(HDC hdc, int DeviceContext::*field, int value, int lo, int hi) {
  if (!hdc || value < lo || value > hi) return 0;
  int old = hdc->*field;
  hdc->*field = value;
  return old;
}
}  // namespace

int SetBkMode(HDC hdc, int mode) {
  return SetMode(hdc, &DeviceContext::bkMode, mode, TRANSPARENT, OPAQUE);
}
int GetBkMode(HDC hdc) {
  return hdc ? hdc->bkMode : 0;
}
int SetROP2(HDC hdc, int mode) {
  return SetMode(hdc, &DeviceContext::rop2, mode, R2_BLACK, R2_WHITE);
}
int GetROP2(HDC hdc) {
  return hdc ? hdc->rop2 : 0;
}
int SetStretchBltMode(HDC hdc, int mode) {
  return SetMode(hdc, &DeviceContext::stretchMode, mode, BLACKONWHITE, HALFTONE);
}
int GetStretchBltMode(HDC hdc) {
  return hdc ? hdc->stretchMode : 0;
}

int SetMapMode(HDC hdc, int mode) {
  if (!hdc || (mode != MM_TEXT && mode != MM_ANISOTROPIC)) return 0;
  int old = hdc->mapMode;
  hdc->mapMode = mode;
  // Going back to MM_TEXT drops the extents, so a later switch to MM_ANISOTROPIC starts at 1:1
  // instead of with stale scales. The origins are kept.
  if (mode == MM_TEXT) hdc->windowExt = hdc->viewportExt = SIZE{1, 1};
  return old;
}
int GetMapMode(HDC hdc) {
  return hdc ? hdc->mapMode : 0;
}

namespace {
BOOL SetPoint(HDC hdc, POINT DeviceContext::*field, int x, int y, POINT* old) {
  if (!hdc) return FALSE;
  if (old) *old = hdc->*field;
  hdc->*field = POINT{x, y};
  return TRUE;
}
BOOL SetExt(HDC hdc, SIZE DeviceContext::*field, int x, int y, SIZE* old) {
  if (!hdc) return FALSE;
  if (old) *old = hdc->*field;
  // Outside MM_ANISOTROPIC the call succeeds without storing anything, and old has already been
  // filled in.
  if (hdc->mapMode != MM_ANISOTROPIC) return TRUE;
  // Both extents serve as divisors, the window extent in ToDevice and the viewport extent in
  // ToLogical, so zero must never be stored.
  if (x == 0 || y == 0) return FALSE;
  hdc->*field = SIZE{x, y};
  return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  return SetPoint(hdc, &DeviceContext::windowOrg, x, y, old);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* org) {
  if (!hdc || !org) return FALSE;
  *org = hdc->windowOrg;
  return TRUE;
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  if (!hdc) return FALSE;
  return SetWindowOrgEx(hdc, hdc->windowOrg.x + dx, hdc->windowOrg.y + dy, old);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  return SetPoint(hdc, &DeviceContext::viewportOrg, x, y, old);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* org) {
  if (!hdc || !org) return FALSE;
  *org = hdc->viewportOrg;
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  if (!hdc) return FALSE;
  return SetViewportOrgEx(hdc, hdc->viewportOrg.x + dx, hdc->viewportOrg.y + dy, old);
}
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) {
  return SetExt(hdc, &DeviceContext::windowExt, x, y, old);
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) {
  return SetExt(hdc, &DeviceContext::viewportExt, x, y, old);
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  // A null array is accepted when there is nothing to convert. The points are converted in place.
  if (!hdc || (count > 0 && !points)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = hdc->ToDevice(points[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  if (!hdc || (count > 0 && !points)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = hdc->ToLogical(points[i]);
  return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  if (!hdc) return RGN_ERROR;
  POINT a = hdc->ToDevice(POINT{left, top});
  POINT b = hdc->ToDevice(POINT{right, bottom});
  RECT r = Normalized(RECT{a.x, a.y, b.x, b.y});
  // The clip can only shrink here. It is stored in device pixels, so later changes to the mapping
  // do not move it.
  hdc->clip = hdc->clip ? Intersect(*hdc->clip, r) : r;
  return RegionKind(*hdc->clip);
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
  if (!hdc) return RGN_ERROR;
  if (!rgn) {
    hdc->clip.reset();
    return SIMPLEREGION;
  }
  // The rectangle replaces the old clip rather than being intersected with it, and is taken as
  // device pixels without mapping.
  hdc->clip = Normalized(rgn->rect);
  return RegionKind(*hdc->clip);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto* r = new (std::nothrow) RegionObject;
  if (r) r->rect = Normalized(RECT{left, top, right, bottom});
  return r;
}

int GetClipBox(HDC hdc, RECT* rect) {
  if (!hdc || !rect) return RGN_ERROR;
  // The box covers the bitmap or page as well as the clip. Emptiness is judged on these device
  // pixels, before rounding to logical units.
  RECT d = hdc->DeviceBounds();
  POINT a = hdc->ToLogical(POINT{d.left, d.top});
  POINT b = hdc->ToLogical(POINT{d.right, d.bottom});
  *rect = Normalized(RECT{a.x, a.y, b.x, b.y});
  return RegionKind(d);
}

// Drawing calls write to the bitmap or surface directly, so no batch is waiting to be flushed.
BOOL GdiFlush() {
  return TRUE;
}
