// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rotating and flipping packed DIBs by moving their pixel values, so that every pixel keeps
// its own colour-table index. Going through a true-colour bitmap and matching colours back
// would move pixels of a colour that two entries share to the lower entry (a transparent
// index whose colour repeats another entry would lose its pixels).

#include "platform/memory/global_memory.h"

// New uncompressed HDIB at the image's bit count (RLE images come back as 8-bit rows) with its
// colour table; angle 90 turns clockwise, 270 counter-clockwise. Null for other angles, an
// unreadable image or exhausted memory.
HDIB RotateDIB(int angle, HDIB hDIB);
// Mode 0 turns the image upside down, mode 1 mirrors it; null for other modes.
HDIB FlipDIB(int mode, HDIB hDIB);
// The same picture as a new uncompressed HDIB, pixel values and table kept (RLE images come
// back as 8-bit rows), for readers that take no RLE; null as above.
HDIB CopyDIBUncompressed(HDIB hDIB);
