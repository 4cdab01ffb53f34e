// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recording frame's geometry without a toolkit: which part of the frame a press lands on,
// how a drag resizes the see-through middle, and the timer's text.

#include <cstdint>
#include <string>

#include "capture/screen_source.h"

enum : unsigned {
  kRecordEdgeLeft = 1,
  kRecordEdgeTop = 2,
  kRecordEdgeRight = 4,
  kRecordEdgeBottom = 8,
  kRecordMove = 16,  // the frame's bar: dragging moves the whole frame
};

// The edges a press at (x, y) grabs: on the ring of `border` pixels around hole (both in the
// frame's coordinates), with corners `corner` pixels long taking two edges; inside the hole
// nothing; elsewhere (the bar) kRecordMove.
unsigned RecordFrameHit(const CaptureRect& hole, int border, int corner, int x, int y);

// The hole after dragging the given edges by (dx, dy): never smaller than minSize, the other
// edges stay where they were.
CaptureRect ResizeRecordHole(const CaptureRect& start, unsigned edges, int dx, int dy, int minSize);

// "m:ss.d" below an hour, "h:mm:ss" from then on.
std::string FormatRecordTime(std::int64_t us);
