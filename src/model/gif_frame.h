// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One frame of an animation: a plain record whose members the document, the view, the pages,
// the preview, the clipboard and undo read and write directly.

#include "gif/gif_extensions.h"
#include "platform/gdi/palette.h"
#include "platform/memory/global_memory.h"

class CGifFrame {
 public:
  CGifFrame() = default;
  // Releases the image and the palette the frame owns.
  virtual ~CGifFrame();
  CGifFrame(const CGifFrame&) = delete;
  CGifFrame& operator=(const CGifFrame&) = delete;

  // Installs a new image and returns the previous one, which the caller now owns. A null or
  // unlockable handle, or a block shorter than a header, changes nothing and returns null. The
  // palette is left alone.
  HDIB SetImage(HDIB hNewDIB);

  LONG m_nWidth = 0;
  LONG m_nHeight = 0;
  LONG m_nLeft = 0;
  LONG m_nTop = 0;
  LONG m_nDelay = 10;  // hundredths of a second
  LONG m_nDisposal = 0;
  BOOL m_bTransparent = FALSE;
  LONG m_nTransIndex = -1;  // meaningful only while m_bTransparent is set
  BOOL m_bMarked = FALSE;
  BOOL m_bInterlaced = FALSE;  // written with interlaced rows, as the file had it
  // The blocks the file held in front of this frame that the editor does not interpret; they
  // travel with the frame when it is moved, copied or deleted.
  GIFEXTENSIONLIST m_extensions;
  HPALETTE m_hPalette = nullptr;
  HDIB m_hDIB = nullptr;
};
