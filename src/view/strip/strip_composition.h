// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The composed pictures behind the tiles in 显示合成画面 mode: the direct composition of the
// document's frames, by index as a viewer shows them, on a transparent canvas.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "anim/compose.h"
#include "anim/doc_frames.h"

class CStripComposition {
 public:
  // The canvas after frame nIndex. Continues from the last frame composed when that comes
  // before it, else from the nearest checkpoint before it (kept every few frames, up to
  // kCheckpointBytes), else from frame 0; so scrolling back and forth through a long file does
  // not compose it from the start each time. What was composed from frames that changed since
  // (any edit of the document, or a frame's image, palette, place or settings) is not used.
  // Null when the canvas cannot be had.
  const CFrameComposer* ComposeTo(const CGifViewerDoc& doc, int nIndex);

  static constexpr std::uint64_t kCheckpointBytes = std::uint64_t{64} << 20;
  std::size_t CheckpointCount() const { return m_checkpoints.size(); }

 private:
  // What the picture after a frame depends on, of that frame.
  struct FrameKey {
    const void* frame;
    const void* image;
    const void* palette;
    int left, top, disposal, transIndex;
    bool operator==(const FrameKey&) const = default;
  };
  static FrameKey KeyOf(const CGifFrame& f);
  // Drops what depends on frames from the first one that differs from what was composed.
  void Validate(const CGifViewerDoc& doc, int nUpTo);
  void DropFrom(int nFrame);

  CFrameComposer m_composer;
  CDocFrameDrawer m_drawer{TransparencyRule::kByIndex};
  int m_nNext = 0;  // the next frame to compose
  unsigned m_nChangeCount = 0;
  int m_nWidth = 0, m_nHeight = 0;
  std::vector<FrameKey> m_keys;  // of the frames composed so far, from frame 0
  std::map<int, std::unique_ptr<CFrameComposer>> m_checkpoints;  // after frame index
};

// One paint's ordered run of tiles.
class CComposeRun {
 public:
  explicit CComposeRun(bool& active) : m_active(active) { m_active = true; }
  ~CComposeRun() { m_active = false; }
  CComposeRun(const CComposeRun&) = delete;
  CComposeRun& operator=(const CComposeRun&) = delete;

 private:
  bool& m_active;
};
