// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame edits that replace images or colours, split in two: Prepare* works out every new
// image and colour without touching the document, stopping at the first frame that cannot be
// used; the caller then takes its undo snapshot of exactly the frames that will change and
// installs the result. So the snapshot, the modified flag and the frames always agree.

#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "dialogs/logic/palette_core.h"
#include "model/gif_viewer_doc.h"
#include "platform/thread/long_work.h"

// Rotations 90, 180, 270 and the two flips, as the commands name them.
struct FrameTransform {
  int nAngle;     // 90, 180 or 270; 0 for a flip
  int nFlipMode;  // 0 upside down, 1 mirror; used when nAngle is 0
};

struct PreparedFrameImage {
  int nIndex = -1;
  HDIB hDIB = nullptr;                               // the new image; owned until installed
  std::vector<std::pair<int, PALETTEENTRY>> colors;  // palette entries to set
};

class CPreparedImages {
 public:
  CPreparedImages() = default;
  ~CPreparedImages();
  CPreparedImages(CPreparedImages&& other) noexcept;
  CPreparedImages& operator=(CPreparedImages&&) = delete;
  CPreparedImages(const CPreparedImages&) = delete;
  CPreparedImages& operator=(const CPreparedImages&) = delete;

  // The frames that will change, ascending.
  std::vector<int> Indices() const;
  bool Empty() const { return m_items.empty(); }
  // Gives each frame its new image and palette entries; returns the images they held, in the
  // same order, for the caller to free or to leave to the undo record that holds them.
  std::vector<HDIB> Install(CGifViewerDoc& doc);

  std::vector<PreparedFrameImage> m_items;
};

// New images for the selected frames, up to the first whose image cannot be used; made on the
// pool, so it may run as long work (it only reads the document). Stopped: empty.
CPreparedImages PrepareTransform(const CGifViewerDoc& doc, std::span<const int> indices,
                                 FrameTransform t, const WorkProgress& progress = {},
                                 std::stop_token stop = {});

// Carries the changes, by colour, to every selected frame: a change whose index does not hold
// the old colour in a frame goes to the entry nearest to that colour when it holds it exactly,
// and a frame that lacks a colour keeps only the changes before it. Frames left unchanged are
// not in the result; the walk stops at a frame whose image cannot be used.
CPreparedImages PreparePaletteChanges(const CGifViewerDoc& doc, std::span<const int> indices,
                                      std::span<const PALETTECHANGE* const> changes);

// The transparent index each selected frame gets when the first one takes index t: the same
// index while a frame holds that colour there, else the index where it holds it exactly. The
// list ends before the first frame that lacks the colour, and is empty for t = -1 (no colour
// chosen). Pairs of (frame, index).
std::vector<std::pair<int, int>> PickTransparentIndices(const CGifViewerDoc& doc,
                                                        std::span<const int> indices, int t);

// "Frame" and the 1-based frame number in three digits: index 0 proposes Frame001.
std::string ProposedFrameFileName(int nIndex);
