// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/logic/record_frame_core.h"

#include <gtest/gtest.h>

TEST(RecordFrameCore, PressesGrabTheEdgesTheyLandOn) {
  // A 100x60 hole at (10, 10) with a 6-pixel ring and 20-pixel corners.
  const CaptureRect hole{10, 10, 100, 60};
  struct Case {
    int x, y;
    unsigned edges;
  };
  const Case cases[] = {
      {50, 40, 0},                                      // the middle: nothing (it is not ours)
      {5, 40, kRecordEdgeLeft},                         // left ring
      {112, 40, kRecordEdgeRight},                      // right ring
      {50, 5, kRecordEdgeTop},                          // top ring
      {50, 73, kRecordEdgeBottom},                      // bottom ring
      {5, 5, kRecordEdgeLeft | kRecordEdgeTop},         // the corner square
      {25, 5, kRecordEdgeLeft | kRecordEdgeTop},        // along the top, within the corner
      {5, 25, kRecordEdgeLeft | kRecordEdgeTop},        // down the left, within the corner
      {100, 73, kRecordEdgeRight | kRecordEdgeBottom},  // bottom right corner
      {50, 90, kRecordMove},                            // the bar below
      {200, 40, kRecordMove},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecordFrameHit(hole, 6, 20, c.x, c.y), c.edges) << c.x << "," << c.y;
  // Narrower than two corners: only the nearer side.
  EXPECT_EQ(RecordFrameHit({10, 10, 16, 60}, 6, 20, 12, 5), kRecordEdgeLeft | kRecordEdgeTop);
  EXPECT_EQ(RecordFrameHit({10, 10, 16, 60}, 6, 20, 24, 5), kRecordEdgeRight | kRecordEdgeTop);
}

TEST(RecordFrameCore, ResizingKeepsTheOtherEdgesAndAMinimum) {
  const CaptureRect start{100, 100, 200, 150};
  const CaptureRect a = ResizeRecordHole(start, kRecordEdgeLeft | kRecordEdgeTop, -10, 20, 16);
  EXPECT_EQ(a.x, 90);
  EXPECT_EQ(a.y, 120);
  EXPECT_EQ(a.x + a.width, 300);
  EXPECT_EQ(a.y + a.height, 250);
  // Dragged past the opposite edge: it stops at the minimum instead of turning over.
  const CaptureRect b = ResizeRecordHole(start, kRecordEdgeRight, -500, 0, 16);
  EXPECT_EQ(b.x, 100);
  EXPECT_EQ(b.width, 16);
  const CaptureRect c = ResizeRecordHole(start, kRecordEdgeTop, 0, 400, 16);
  EXPECT_EQ(c.y + c.height, 250);
  EXPECT_EQ(c.height, 16);
}

TEST(RecordFrameCore, TimerText) {
  EXPECT_EQ(FormatRecordTime(0), "0:00.0");
  EXPECT_EQ(FormatRecordTime(-5), "0:00.0");
  EXPECT_EQ(FormatRecordTime(61'234'567), "1:01.2");
  EXPECT_EQ(FormatRecordTime(3'723'000'000), "1:02:03");
}
