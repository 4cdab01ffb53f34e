// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/palette.h"

#include <algorithm>
#include <new>

// Frees drawing objects of any kind through their virtual destructor, and creates, reads, changes
// and searches palettes. The stock test comes before the selection test, so a stock object reports
// TRUE even while selected. A palette gets its size at creation, and the range calls cut their
// count to that size instead of growing it.
BOOL DeleteObject(HGDIOBJ obj) {
  if (!obj) return FALSE;
  if (obj->m_bStock) return TRUE;
  if (obj->m_nSelected > 0) return FALSE;
  delete obj;
  return TRUE;
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palVersion != kPaletteVersion || lp->palNumEntries == 0) return nullptr;
  auto* pal = new (std::nothrow) PaletteObject;
  if (!pal) return nullptr;
  // The array is declared with one element, but the caller must supply palNumEntries of them in a
  // row.
  pal->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return pal;
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries) {
  if (!pal) return 0;
  UINT size = static_cast<UINT>(pal->entries.size());
  if (!entries) return size;
  if (start >= size) return 0;
  // Subtracting cannot wrap, since start is below size: start 250 and count 10 in 256 entries give
  // 6.
  UINT n = std::min(count, size - start);
  std::copy_n(pal->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  if (!pal || !entries) return 0;
  UINT size = static_cast<UINT>(pal->entries.size());
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy_n(entries, n, pal->entries.begin() + start);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color) {
  if (!pal || pal->entries.empty()) return CLR_INVALID;
  UINT best = 0;
  // Real distances are never negative, so -1 makes the first entry the initial best.
  long bestDist = -1;
  for (UINT i = 0; i < pal->entries.size(); ++i) {
    const PALETTEENTRY& e = pal->entries[i];
    long dr = long(e.peRed) - GetRValue(color);
    long dg = long(e.peGreen) - GetGValue(color);
    long db = long(e.peBlue) - GetBValue(color);
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}
