// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "strip_fixture.h"

using stripfixture::AddBlankFrames;
using stripfixture::TestStrip;

namespace {

std::vector<int> Selected(const TestStrip& s) {
  return s.GetSelIndices();
}

TEST(StripSelection, QueriesFollowTheTileFlags) {
  TestStrip s;
  AddBlankFrames(s.doc, 10, 10, 5);
  s.Refresh();
  // With nothing selected the first index is -1, and an empty selection does not count as
  // contiguous.
  EXPECT_EQ(s.GetFirstSelected(), -1);
  EXPECT_FALSE(s.IsSelectionContiguous());

  s.SelectTile(3);
  EXPECT_TRUE(s.IsSelectionContiguous());
  // Selected after tile 3, yet listed before it: the indices come in strip order, not in the order
  // of selection.
  s.SelectTile(1);
  EXPECT_EQ(s.m_nSelCount, 2);
  EXPECT_EQ(Selected(s), (std::vector<int>{1, 3}));
  EXPECT_EQ(s.GetFirstSelected(), 1);
  EXPECT_FALSE(s.IsSelectionContiguous());
  s.SelectTile(2);
  EXPECT_TRUE(s.IsSelectionContiguous());
  s.DeselectTile(1);
  EXPECT_EQ(s.m_nSelCount, 2);
  EXPECT_EQ(Selected(s), (std::vector<int>{2, 3}));

  EXPECT_TRUE(s.IsTileSelected(2));
  EXPECT_FALSE(s.IsTileSelected(-1));
  EXPECT_FALSE(s.IsTileSelected(5));

  // The count comes from the flags, not from m_nSelCount.
  s.m_arrTiles[4]->bSelected = TRUE;
  // Tiles 2, 3 and 4 have their flags set, while m_nSelCount still says 2.
  EXPECT_EQ(s.GetSelCount(), 3);

  s.SelectAllTiles();
  // The count has to be set afresh. Adding one for each newly selected tile would give 2 + 2 = 4,
  // because tile 4 was flagged without being counted.
  EXPECT_EQ(s.m_nSelCount, 5);
  EXPECT_EQ(s.GetSelCount(), 5);
  s.ClearSelection();
  EXPECT_EQ(s.m_nSelCount, 0);
  EXPECT_EQ(s.GetSelCount(), 0);
}

TEST(StripSelection, StoreAndRestoreCarryTheSelectionWithTheFrames) {
  TestStrip s;
  AddBlankFrames(s.doc, 10, 10, 6);
  s.Refresh();
  s.SelectTile(2);
  s.SelectTile(3);
  // Storing comes before the move and the new layout, since the layout drops the tile flags. The
  // marks sit on the frames and so travel with them.
  s.StoreSelection();
  s.doc.MoveFramesUp(2, 2);  // frames 2 and 3 move to 1 and 2
  s.Refresh();
  EXPECT_EQ(s.GetSelCount(), 0);  // a layout starts unselected
  s.RestoreSelection();
  EXPECT_EQ(Selected(s), (std::vector<int>{1, 2}));
  EXPECT_EQ(s.m_nSelCount, 2);
  // Restoring also clears the marks, so they cannot leak into a later restore.
  for (int i = 0; i < s.doc.GetFrameCount(); ++i) EXPECT_FALSE(s.doc.GetFrame(i)->m_bMarked);
}

TEST(StripSelection, ZoomKeepsIndicesAndTileModeKeepsFrames) {
  TestStrip s;
  AddBlankFrames(s.doc, 40, 30, 6);
  s.Refresh();
  s.SelectTile(2);
  s.SelectTile(5);

  // Goes from 100 to 200, so a tile of 40 × 30 becomes 80 × 60.
  EXPECT_TRUE(s.ApplyZoom(ZoomInStep(s.m_nZoom)));
  EXPECT_EQ(s.m_nTileWidth, 80);
  EXPECT_EQ(s.m_nTotalWidth, 6 * 88 + 6);
  EXPECT_EQ(Selected(s), (std::vector<int>{2, 5}));
  EXPECT_EQ(s.m_nSelCount, 2);
  // Applying the zoom already in use reports that nothing changed.
  EXPECT_FALSE(s.ApplyZoom(s.m_nZoom));

  EXPECT_FALSE(s.ApplyTileMode(kTileModeHorizontal));  // already on: nothing happens
  EXPECT_TRUE(s.ApplyTileMode(kTileModeVertical));
  EXPECT_EQ(s.m_arrTiles[1]->rcTile.left, 10);
  EXPECT_EQ(s.m_arrTiles[1]->rcTile.top, 6 + 60 + 8);
  // The tiles keep the height of 60 from the zoom above, so each takes 68 and the total is 414.
  EXPECT_EQ(s.m_nTotalHeight, 6 * 68 + 6);
  EXPECT_EQ(Selected(s), (std::vector<int>{2, 5}));
  EXPECT_EQ(s.m_nSelCount, 2);
  EXPECT_FALSE(s.doc.GetFrame(2)->m_bMarked);
}

}  // namespace
