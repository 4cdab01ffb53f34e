// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 优化另存为…'s choices over the document: colour count, dithering, and exact, lossy or
// fit-to-size packing.

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "anim/fit_size.h"
#include "image/colour_options.h"
#include "model/gif_viewer_doc.h"
#include "platform/thread/long_work.h"

struct OptimizeChoices {
  enum class Mode { kExact, kLossy, kTargetSize };
  int colours = 256;  // 256: the document's own colours
  EDither dither = EDither::kNone;
  Mode mode = Mode::kExact;
  int lossy = 40;             // kLossy: 1..200
  std::size_t targetKiB = 0;  // kTargetSize
  int level = 3;
};

struct OptimizeChoicesResult {
  bool ok = false;  // bytes hold the file
  std::vector<std::uint8_t> bytes;
  bool exact = false;  // the file shows the document's pictures exactly
  FitSizeResult fit;   // kTargetSize: what was chosen, or the smallest size reached
};

// As long work: it only reads the document. False when stopped.
bool OptimizeDocumentWithChoices(const CGifViewerDoc& doc, const OptimizeChoices& choices,
                                 OptimizeChoicesResult* result, const WorkProgress& progress = {},
                                 std::stop_token stop = {});
