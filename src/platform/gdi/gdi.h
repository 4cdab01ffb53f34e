// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole software raster.

#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/brush_pen.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/text.h"

// Size and other facts of any drawing object: BITMAP or DIBSECTION for bitmaps, LOGPEN,
// LOGBRUSH, a WORD entry count for palettes. Returns the bytes written, 0 on failure.
int GetObject(HGDIOBJ obj, int bytes, void* out);
