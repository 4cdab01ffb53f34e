// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The composed pictures behind the tiles in 显示合成画面 mode: the direct composition of the
// document's frames, by index as a viewer shows them, on a transparent canvas.

#include <memory>

#include "anim/compose.h"
#include "anim/doc_frames.h"

class CStripComposition {
 public:
  // The canvas after frame nIndex; continues from the last frame composed when that comes
  // before it, else starts again from frame 0. Null when the canvas cannot be had.
  const CFrameComposer* ComposeTo(const CGifViewerDoc& doc, int nIndex);

 private:
  CFrameComposer m_composer;
  CDocFrameDrawer m_drawer{TransparencyRule::kByIndex};
  int m_nNext = 0;  // the next frame to compose
};

// One paint's ordered run of tiles: the composition lives for the run only, since the frames
// may change between two paints.
class CComposeRun {
 public:
  CComposeRun(std::unique_ptr<CStripComposition>& slot, bool& active)
      : m_slot(slot), m_active(active) {
    m_slot.reset();
    m_active = true;
  }
  ~CComposeRun() {
    m_active = false;
    m_slot.reset();
  }
  CComposeRun(const CComposeRun&) = delete;
  CComposeRun& operator=(const CComposeRun&) = delete;

 private:
  std::unique_ptr<CStripComposition>& m_slot;
  bool& m_active;
};
