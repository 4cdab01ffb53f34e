// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logical palettes. On the true-colour raster, selecting and realising a palette changes no
// pixels; palettes matter for their entries and for GetNearestPaletteIndex.

#include <vector>

#include "platform/gdi/gdi_object.h"

#pragma pack(push, 1)
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
#pragma pack(pop)

struct PaletteObject final : GdiObject {
  std::vector<PALETTEENTRY> entries;
};
using HPALETTE = PaletteObject*;

constexpr WORD kPaletteVersion = 0x300;

// Null when the palette has no entries or is not a version 0x300 palette.
HPALETTE CreatePalette(const LOGPALETTE* lp);
// Entries copied; returns the count copied (or the palette size when entries is null).
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);
// Index of the entry nearest to the colour by squared distance; the lowest index on ties.
// CLR_INVALID for a null or empty palette.
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
