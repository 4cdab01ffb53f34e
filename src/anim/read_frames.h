// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The images of a read GIF through the direct composition.

#include "anim/compose.h"
#include "gif/gif_reader.h"

// Draws one image as read (an 8-bit DIB with a 256-entry table, transparency by index).
void DrawGifReadImage(CFrameComposer& composer, const GIFREADIMAGE& image, ColorLut* lut);
