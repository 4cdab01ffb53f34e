// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/logic/record_frame_core.h"

#include <algorithm>
#include <cstdio>

// Pure geometry and text for a recording frame, with no state kept between calls. The hit test
// turns a press into a mask of edge bits, and the resize applies a drag to the edges in such a
// mask. The move bit matches no edge there, so a mask holding only it returns the starting hole
// unchanged.
unsigned RecordFrameHit(const CaptureRect& hole, int border, int corner, int x, int y) {
  const int l = hole.x - border, t = hole.y - border;
  const int r = hole.x + hole.width + border, b = hole.y + hole.height + border;
  // Right and bottom are exclusive: with x 10, width 100 and border 4, x = 113 is still ring and
  // 114 is not.
  if (x < l || y < t || x >= r || y >= b) return kRecordMove;
  if (x >= hole.x && y >= hole.y && x < hole.x + hole.width && y < hole.y + hole.height) return 0;
  const bool inLeft = x < hole.x, inRight = x >= hole.x + hole.width;
  const bool inTop = y < hole.y, inBottom = y >= hole.y + hole.height;
  unsigned edges = 0;
  // A side's ring moves that side; its ends, `corner` long, also the side they meet.
  if (inLeft || ((inTop || inBottom) && x < hole.x + corner)) edges |= kRecordEdgeLeft;
  if (inRight || ((inTop || inBottom) && x >= hole.x + hole.width - corner))
    edges |= kRecordEdgeRight;
  if (inTop || ((inLeft || inRight) && y < hole.y + corner)) edges |= kRecordEdgeTop;
  if (inBottom || ((inLeft || inRight) && y >= hole.y + hole.height - corner))
    edges |= kRecordEdgeBottom;
  // A hole narrower than two corners: the nearer side only.
  if ((edges & kRecordEdgeLeft) && (edges & kRecordEdgeRight))
    edges &= ~unsigned{2 * x < 2 * hole.x + hole.width ? kRecordEdgeRight : kRecordEdgeLeft};
  // Doubling avoids halving an odd height; at the exact middle the bottom edge wins.
  if ((edges & kRecordEdgeTop) && (edges & kRecordEdgeBottom))
    edges &= ~unsigned{2 * y < 2 * hole.y + hole.height ? kRecordEdgeBottom : kRecordEdgeTop};
  return edges;
}

CaptureRect ResizeRecordHole(const CaptureRect& start, unsigned edges, int dx, int dy,
                             int minSize) {
  int l = start.x, t = start.y, r = start.x + start.width, b = start.y + start.height;
  // The clamp stops the dragged edge, not the opposite one: from 100 to 150 with minSize 20, dx =
  // 45 gives l = 130, not 145.
  if (edges & kRecordEdgeLeft) l = std::min(l + dx, r - minSize);
  if (edges & kRecordEdgeRight) r = std::max(r + dx, l + minSize);
  if (edges & kRecordEdgeTop) t = std::min(t + dy, b - minSize);
  if (edges & kRecordEdgeBottom) b = std::max(b + dy, t + minSize);
  return {l, t, r - l, b - t};
}

std::string FormatRecordTime(std::int64_t us) {
  if (us < 0) us = 0;
  // Division truncates, so 59,990,000 us shows as 0:59.9 and never as 0:60.0.
  const std::int64_t tenths = us / 100000, seconds = tenths / 10;
  char text[32];
  if (seconds < 3600)
    std::snprintf(text, sizeof text, "%d:%02d.%d", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60), static_cast<int>(tenths % 10));
  else
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}
