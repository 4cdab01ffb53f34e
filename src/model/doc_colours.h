// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour choices applied to a document's frames: each frame brought to the colour count, or
// one table shared by all frames.

#include "image/colour_options.h"
#include "model/gif_viewer_doc.h"

// How much a frame's colours count in a shared table: the time it is shown. Delays of 0 and 1
// play as 10 hundredths in browsers, so they count as that.
float FrameShowWeight(const CGifFrame& frame);

// Reduces the frames of `doc` as `options` say (nothing to do for default options without a
// shared palette). FALSE when memory ran out or a frame image cannot be read.
BOOL ReduceDocumentColours(CGifViewerDoc& doc, const QUANTIZEOPTIONS& options);
