// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timeline tools over the document: what the 帧 menu's 倒序, 往返, 调整速度…, 减少帧…,
// 删除重复帧 and 缩放… compute. The document is only read, so this runs as long work; the view
// applies the result as one undoable step.

#include <functional>
#include <stop_token>
#include <vector>

#include "anim/timeline.h"
#include "gif/gif_reader.h"
#include "model/gif_viewer_doc.h"
#include "platform/thread/long_work.h"

// A tool on a timeline; false when it cannot run (memory, a stop request).
using TimelineTool = std::function<bool(Timeline* t, std::stop_token stop)>;

struct DocTimelineEdit {
  GIFREADRESULT gif;           // the whole animation as it is to become
  std::vector<int> selection;  // where the edited frames stand in it
  // Some picture needed more colours than one frame holds: all went to one table (never said
  // after a resize, whose new colours always do).
  bool reduced = false;
};

// The document's animation with the tool applied to the pictures of the frames at `selected`
// (ascending; empty: all frames). When the tool keeps their number, the results take the
// selected places in order; otherwise they stand together where the first selected frame was.
// A tool that changes the canvas size needs every frame. Frames outside the selection show
// what they showed. False when it cannot be done or stop was requested.
bool EditDocumentTimeline(const CGifViewerDoc& doc, const std::vector<int>& selected,
                          const TimelineTool& tool, DocTimelineEdit* out,
                          const WorkProgress& progress = {}, std::stop_token stop = {});
