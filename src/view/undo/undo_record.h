// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One record of an undo or redo step: a snapshot of one frame (or of the document, for the
// one-record kinds) just before an edit changed it.

#include <string>

#include "gif/gif_extensions.h"
#include "platform/gdi/palette.h"
#include "platform/memory/global_memory.h"
#include "platform/wintypes.h"

enum : LONG {
  UNDO_INSERT = 0,
  UNDO_DELETE = 1,
  UNDO_OFFSET = 2,
  UNDO_CROP = 3,
  // 4 is not used.
  UNDO_PALETTE = 5,
  UNDO_TRANSFORM = 6,
  UNDO_ORDER = 7,
  UNDO_MOVE_UP = 8,
  UNDO_MOVE_DOWN = 9,
  UNDO_FRAME_PROPS = 10,
  UNDO_ANIM_PROPS = 11,
  // The whole frame list and the canvas size, one record per frame (the timeline tools).
  UNDO_FRAMES = 12,
};

// The kinds whose hDIB is, while the list's shared flag is set, a frame's current image.
constexpr bool UndoKindSharesImage(LONG nKind) {
  return nKind == UNDO_CROP || nKind == UNDO_PALETTE || nKind == UNDO_TRANSFORM;
}

// All fields zero when created; which ones a kind fills is the snapshot's business.
struct UNDORECORD {
  LONG nIndex;
  LONG nKind;
  HDIB hDIB;
  HPALETTE hPalette;
  LONG nLeft;
  LONG nTop;
  LONG nScreenWidth;
  LONG nScreenHeight;
  LONG nWidth;
  LONG nHeight;
  LONG nDelay;
  LONG nDisposal;
  BOOL bTransparent;
  LONG nTransIndex;
  BOOL bRepeat;
  BOOL bLoopForever;
  LONG nRepeatCount;
  BOOL bInterlaced;
  GIFEXTENSIONLIST extensions;  // the frame's kept blocks
  std::string strComment;       // the animation's comment (UNDO_ANIM_PROPS)
};

class CGifFrame;
// The frame values every frame snapshot takes: offset, size, delay, disposal, transparency,
// interlace and kept blocks.
// A kind's replay reads only the ones its edit can change, so one filler serves them all.
void SaveFrameValues(UNDORECORD& rec, const CGifFrame& f);
// Frees what a record owns under its list's shared flag, then the record.
void DeleteUndoRecord(UNDORECORD* rec, BOOL bShared);
