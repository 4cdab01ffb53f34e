// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GIF89a byte stream over images already prepared as uncompressed 8-bit packed DIBs
// (40-byte header, a colour table of colours-used entries, 256 when that is 0, rows padded to
// 4 bytes, bottom row first). Every colour table written is the smallest one that loses
// nothing (trailing black entries that no index names are left out; readers fill them in),
// and an animation whose frames share a table gets it once as the global table. Both writers
// need the scratch heap open for the encoder's tables. Every value is checked
// against its field before the first byte goes out (sizes, positions, delay and loop count
// 0..65535, transparent index -1..255, disposal 0..7), so an unfit value writes nothing.

#include "gif/gif_extensions.h"
#include "platform/file/file.h"
#include "platform/wintypes.h"

struct GIFWRITEFRAME {
  const BITMAPINFOHEADER* pImage = nullptr;
  int nTransIndex = -1;  // -1: no transparent colour
  int nDelay = 0;        // hundredths of a second
  int nDisposal = 0;
  LONG nLeft = 0;
  LONG nTop = 0;
  bool bInterlaced = false;
  // Written in front of the frame's graphic control block, as they are.
  const GIFEXTENSIONLIST* pExtensions = nullptr;
};

// What the screen keeps beside the frames.
struct GIFWRITESCREEN {
  int nAspect = 0;                              // the pixel aspect ratio byte
  const GIFEXTENSIONLIST* pTrailing = nullptr;  // written just before the trailer
};

// loopValue below 0: no looping block.
bool WriteGifAnimationStream(CWriteSink& out, const GIFWRITEFRAME* frames, int count,
                             int canvasWidth, int canvasHeight, int loopValue,
                             const GIFWRITESCREEN* screen = nullptr);

bool WriteGifImageStream(CWriteSink& out, const BITMAPINFOHEADER* image, int transIndex,
                         bool interlace);
