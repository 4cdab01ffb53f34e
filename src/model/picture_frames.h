// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shown pictures of other formats as frames: each RGBA picture becomes one canvas-sized 8-bit
// frame. A picture of at most 256 colours keeps exactly its pixels; more colours go through
// the octree quantiser. Pixels of alpha below one half become the transparent index.

#include <cstdint>

#include "formats/picture_stream.h"
#include "model/gif_viewer_doc.h"

class CFramesFromPictures : public CPictureSink {
 public:
  // Frames are appended to arr, which owns them. With bAskToReduce the user is asked once,
  // before the first picture of more than 256 colours is reduced, and may decline, and the wait
  // cursor shows; without it the sink touches no window and may run on any thread.
  CFramesFromPictures(CFramePtrArray& arr, bool bAskToReduce, PictureProgress progress = {});

  bool Begin(const PictureStreamInfo& info) override;
  bool Picture(const std::uint8_t* rgba, int delayCs) override;

  const PictureStreamInfo& Info() const { return m_info; }
  // True when the user declined the colour reduction (the read then stopped).
  bool Declined() const { return m_bDeclined; }

 private:
  CFramePtrArray& m_arr;
  bool m_bAsk;
  bool m_bAsked = false;
  bool m_bDeclined = false;
  PictureProgress m_progress;
  PictureStreamInfo m_info;
  int m_nDone = 0;
};

// One RGBA picture (rows top-down) as an 8-bit packed DIB; *pTransIndex is the transparent
// index, or -1 when every pixel is opaque. *pReduced tells whether the quantiser was needed.
// Null when memory ran out.
HDIB DibFromRgba(const std::uint8_t* rgba, int width, int height, int* pTransIndex, bool* pReduced);
// Whether the picture has more than the 256 colours (255 with transparency) an 8-bit frame holds.
bool RgbaNeedsReduction(const std::uint8_t* rgba, int width, int height);
