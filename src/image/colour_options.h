// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's colour-reduction choices. The default value is the octree to 256 colours without
// dithering, the path every reduction took before these choices existed, kept byte for byte.

enum class EDither { kNone, kFloydSteinberg, kOrdered };

constexpr int kMinColors = 2;
constexpr int kMaxColors = 256;

struct QUANTIZEOPTIONS {
  int nColors = kMaxColors;  // kMinColors to kMaxColors
  EDither dither = EDither::kNone;
  bool bHighQuality = false;  // the refined palette search instead of the octree
  // Several frames: one table for all of them, chosen by how long and how large each is shown.
  bool bSharedPalette = false;

  // True when a single image reduces exactly as the octree always did.
  bool IsOctreeDefault() const {
    return nColors == kMaxColors && dither == EDither::kNone && !bHighQuality;
  }
};

// "none", "floyd-steinberg", "ordered"; false for anything else.
bool ParseDitherName(const char* text, EDither* dither);

// The choices that frames made from true-colour pictures are reduced with (the octree by
// default): the command line sets them for one run, the editor from the user's answer to its
// reduction question. Set and read on the one thread that loads frames.
const QUANTIZEOPTIONS& FrameReduceOptions();
void SetFrameReduceOptions(const QUANTIZEOPTIONS& options);
