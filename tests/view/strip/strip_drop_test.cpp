// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "view/strip/strip_fixture.h"

namespace {

using stripfixture::MakeFrame;
using stripfixture::Surface;
using stripfixture::TestStrip;

// Exercises dropping on the frame strip: which insert position a point stands for, how the insert
// marker is drawn and erased, and where selected frames land after a move. Fill builds n frames of
// 20 × 10 and lays out the tiles, which has to happen before Tile is read or a point is tested.
// Expected places are derived from the laid-out rectangles, so one table of cases serves both the
// horizontal and the vertical strip.
void Fill(TestStrip& s, int n, int mode = kTileModeHorizontal) {
  s.doc.m_nScreenWidth = 20;
  s.doc.m_nScreenHeight = 10;
  for (int i = 0; i < n; ++i)
    s.doc.InsertFrame(i, MakeFrame(20, 10, 0, 0, std::vector<BYTE>(200, static_cast<BYTE>(i))),
                      FALSE, 0, 0);
  s.m_nTileMode = mode;
  s.Refresh();
}

RECT Tile(const TestStrip& s, int i) {
  return s.m_arrTiles[static_cast<std::size_t>(i)]->rcTile;
}

TEST(StripDrop, PositionsFromTheWidenedTilesAndTheLeadingHalf) {
  for (int mode : {kTileModeHorizontal, kTileModeVertical}) {
    TestStrip s;
    Fill(s, 3, mode);
    const bool horz = mode == kTileModeHorizontal;
    // A point at `along` on the strip's axis, in the middle across it.
    auto at = [&](int along) {
      const RECT t = Tile(s, 0);
      return horz ? POINT{along, (t.top + t.bottom) / 2} : POINT{(t.left + t.right) / 2, along};
    };
    const RECT t0 = Tile(s, 0), t1 = Tile(s, 1), t2 = Tile(s, 2);
    const int trail0 = horz ? t0.right : t0.bottom;
    const int lead1 = horz ? t1.left : t1.top, trail1 = horz ? t1.right : t1.bottom;
    const int trail2 = horz ? t2.right : t2.bottom;
    // For a drop, tile 0 reaches from 1 to trail0 + kTileGap. Its middle still means before the
    // tile, and one pixel further means after it.
    const int mid0 = (1 + trail0 + kTileGap) / 2;
    struct Case {
      int along, want;
    };
    // Three tiles give positions 0 to 3, where 3 is after the last, and -1 means no position. A
    // widened tile excludes its far end: trail2 + kTileGap - 1 gives 3, trail2 + kTileGap gives
    // -1.
    const Case cases[] = {
        {0, -1},  // tile 0's leading end is moved to 1
        {1, 0},
        {mid0, 0},
        {mid0 + 1, 1},
        {trail0 + kTileGap - 1, 1},  // the widened end of tile 0, before tile 1's
        {lead1, 1},
        {(lead1 - kTileGap + trail1 + kTileGap) / 2 + 1, 2},
        {trail2 + kTileGap - 1, 3},
        {trail2 + kTileGap, -1},
    };
    for (const Case& c : cases)
      EXPECT_EQ(s.DropPositionAt(at(c.along)), c.want) << "mode " << mode << " at " << c.along;
    // Across the strip the tile is not widened.
    const POINT off = horz ? POINT{lead1, t1.bottom} : POINT{t1.right, lead1};
    EXPECT_EQ(s.DropPositionAt(off), -1);
  }
  TestStrip empty;
  empty.Refresh();
  // With no tiles, a point anywhere means position 0, so an empty strip can still take a drop.
  EXPECT_EQ(empty.DropPositionAt(POINT{500, 500}), 0);
}

TEST(StripDrop, MarkerBetweenFramesZeroAndOneAndItsErasure) {
  TestStrip s;
  Fill(s, 3);
  const RECT t0 = Tile(s, 0);
  Surface surf(300, 60);
  s.SelectTile(1);
  s.DrawSelectionMark(surf.dc(), 1);
  const int x = t0.right + 4;
  s.DrawInsertMark(surf.dc(), 1, FALSE);
  // The marker's colour is sampled here and not assumed; the later checks compare with it.
  const COLORREF ink = surf.At(x, t0.top);
  EXPECT_NE(ink, Surface::kSentinel);
  EXPECT_EQ(surf.At(x - 1, t0.top), ink);
  EXPECT_EQ(surf.At(x - 3, t0.top - 6), ink);  // cross stroke, x - 3 .. x + 2
  EXPECT_EQ(surf.At(x + 2, t0.top - 6), ink);
  EXPECT_EQ(surf.At(x + 3, t0.top - 6), Surface::kSentinel);
  EXPECT_EQ(surf.At(x - 2, t0.bottom + 5), ink);
  EXPECT_EQ(surf.At(x, t0.bottom + 7), Surface::kSentinel);

  // Read before the erasure, so the check below needs no knowledge of the mark's colour.
  const COLORREF markBefore = surf.At(Tile(s, 1).left - 3, t0.top);
  s.DrawInsertMark(surf.dc(), 1, TRUE);
  EXPECT_NE(surf.At(x, t0.top), ink);
  // The selection mark of tile 1 is drawn again after the erasure.
  EXPECT_EQ(surf.At(Tile(s, 1).left - 3, t0.top), markBefore);

  // Before tile 0 the marker stands 4 pixels left of it.
  Surface second(300, 60);
  s.DrawInsertMark(second.dc(), 0, FALSE);
  EXPECT_EQ(second.At(t0.left - 4, t0.top), ink);
}

TEST(StripDrop, MoveKeepsTheMovedFramesTogetherInOrder) {
  struct Case {
    std::vector<int> sel;
    int d;
    std::vector<int> want;
  };
  // d counts positions in the list before the move. For {0, 4} to 2, frame 1 is the only unmoved
  // frame before position 2, so the result is 1, then 0 and 4, then 2 and 3.
  const Case cases[] = {
      {{1, 2}, 4, {0, 3, 1, 2, 4}},  // right half of frame 3
      {{1, 2}, 0, {1, 2, 0, 3, 4}}, {{1, 2}, 5, {0, 3, 4, 1, 2}},
      {{1, 2}, 2, {0, 1, 2, 3, 4}},  // onto themselves: nothing changes
      {{0, 4}, 2, {1, 0, 4, 2, 3}}, {{3}, 1, {0, 3, 1, 2, 4}},
  };
  for (const Case& c : cases) {
    TestStrip s;
    Fill(s, 5);
    // Pointers are kept, so the comparison shows that the same frame objects were reordered and
    // not replaced by copies.
    std::vector<CGifFrame*> orig = s.doc.m_frameList;
    for (int i : c.sel) s.SelectTile(i);
    s.MoveSelectedFramesTo(c.d);
    std::vector<CGifFrame*> want;
    for (int i : c.want) want.push_back(orig[static_cast<std::size_t>(i)]);
    EXPECT_EQ(s.doc.m_frameList, want) << "d " << c.d;
  }
}

}  // namespace
