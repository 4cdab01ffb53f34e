// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "strip_fixture.h"

using stripfixture::AddBlankFrames;
using stripfixture::TestStrip;

namespace {

// One strip setup and the layout expected from it, in pixels after zooming, with exclusive right
// and bottom edges. In horizontal mode tile i starts at 6 + i × (tile width + 8): three tiles of
// 100 put the last at 222 and make the total 3 × 108 + 6 = 330.
struct LayoutCase {
  const char* name;
  int mode, canvasW, canvasH, zoom, frames;
  RECT lastTile;
  SIZE total;
};

TEST(StripLayout, TilesAndTotalsInBothModes) {
  const LayoutCase cases[] = {
      {"horizontal", kTileModeHorizontal, 100, 50, 100, 3, {222, 10, 322, 60}, {330, 70}},
      {"vertical zoomed", kTileModeVertical, 100, 50, 200, 2, {10, 114, 210, 214}, {220, 222}},
      {"truncating zoom", kTileModeHorizontal, 33, 17, 60, 2, {33, 10, 52, 20}, {60, 30}},
      // Tiles of width 0 still advance the strip by the gap.
      {"zero-width tiles", kTileModeHorizontal, 4, 9, 20, 3, {22, 10, 22, 11}, {30, 21}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestStrip s;
    AddBlankFrames(s.doc, c.canvasW, c.canvasH, c.frames);
    s.m_nTileMode = c.mode;
    s.m_nZoom = c.zoom;
    // Refresh derives the tiles from the canvas, mode and zoom, so these are set first. At zoom 60
    // a 33 × 17 canvas gives 19 × 10 tiles, as 19.8 and 10.2 are cut off.
    StripScrollSizes sizes = s.Refresh();
    // Ends the test here on a wrong count, since back() on an empty list is undefined.
    ASSERT_EQ(static_cast<int>(s.m_arrTiles.size()), c.frames);
    const RECT& r = s.m_arrTiles.back()->rcTile;
    EXPECT_EQ(r.left, c.lastTile.left);
    EXPECT_EQ(r.top, c.lastTile.top);
    EXPECT_EQ(r.right, c.lastTile.right);
    EXPECT_EQ(r.bottom, c.lastTile.bottom);
    EXPECT_EQ(r.right - r.left, s.m_nTileWidth);
    EXPECT_EQ(sizes.total.cx, c.total.cx);
    EXPECT_EQ(sizes.total.cy, c.total.cy);
    EXPECT_EQ(s.m_nTotalWidth, c.total.cx);
    EXPECT_EQ(s.m_nTotalHeight, c.total.cy);
    ASSERT_TRUE(sizes.hasTiles);
    // A page is one tile plus the gap of 8, and a line scrolls just as far.
    EXPECT_EQ(sizes.page.cx, s.m_nTileWidth + 8);
    EXPECT_EQ(sizes.page.cy, s.m_nTileHeight + 8);
    EXPECT_EQ(sizes.line.cx, sizes.page.cx);
    EXPECT_EQ(sizes.line.cy, sizes.page.cy);
  }
}

TEST(StripLayout, NoFramesKeepsTheTileSizeAndGivesTheBareStrip) {
  for (int mode : {kTileModeHorizontal, kTileModeVertical}) {
    TestStrip s;
    s.m_nTileMode = mode;
    AddBlankFrames(s.doc, 100, 50, 2);
    s.Refresh();
    // The tile size from the first layout has to survive this. The strip's length falls to the
    // margin of 6, while its other side still counts the tile: 50 + 20 = 70 or 100 + 20 = 120.
    s.doc.DeleteContents();
    StripScrollSizes sizes = s.Refresh();
    EXPECT_TRUE(s.m_arrTiles.empty());
    EXPECT_FALSE(sizes.hasTiles);
    EXPECT_EQ(s.m_nTileWidth, 100);
    EXPECT_EQ(s.m_nTileHeight, 50);
    if (mode == kTileModeHorizontal) {
      EXPECT_EQ(sizes.total.cx, 6);
      EXPECT_EQ(sizes.total.cy, 70);
    } else {
      EXPECT_EQ(sizes.total.cx, 120);
      EXPECT_EQ(sizes.total.cy, 6);
    }
  }
}

TEST(StripZoom, LadderAndEnableRules) {
  // Both walks end only when CanZoomIn or CanZoomOut turns false, so a missing limit would hang
  // the test.
  std::vector<int> up{20};
  while (CanZoomIn(up.back())) up.push_back(ZoomInStep(up.back()));
  EXPECT_EQ(up, (std::vector<int>{20, 40, 60, 80, 100, 200, 300, 400, 500, 600, 700, 800}));
  std::vector<int> down{800};
  while (CanZoomOut(down.back())) down.push_back(ZoomOutStep(down.back()));
  EXPECT_EQ(down, (std::vector<int>(up.rbegin(), up.rend())));

  EXPECT_EQ(ZoomInStep(80), 100);
  EXPECT_EQ(ZoomOutStep(200), 100);
  EXPECT_EQ(ZoomOutStep(100), 80);
  EXPECT_TRUE(CanZoomOut(800));
  EXPECT_FALSE(CanZoomIn(800));
  EXPECT_TRUE(CanZoomIn(20));
  EXPECT_FALSE(CanZoomOut(20));
  EXPECT_FALSE(CanZoomActual(100));
  EXPECT_TRUE(CanZoomActual(20));
}

TEST(StripZoom, ScalingTruncatesTowardZeroWithoutOverflow) {
  // -180 / 100 is -1.8 and gives -1; rounding down would give -2.
  EXPECT_EQ(ScaleByZoom(-3, 60), -1);
  EXPECT_EQ(ScaleByZoom(7, 20), 1);
  // 10,000,000 × 800 does not fit 32 bits; the result does.
  EXPECT_EQ(ScaleByZoom(10000000, 800), 80000000);
}

TEST(StripVisibility, OnlyTilesMeetingTheVisibleAreaAreVisible) {
  TestStrip s;
  AddBlankFrames(s.doc, 100, 50, 4);
  s.Refresh();  // tiles at x 6, 114, 222, 330
  // Tile 1 spans x 114 to 214 and tile 2 spans 222 to 322, so a partial overlap is enough.
  s.visible = RECT{120, 0, 240, 100};
  EXPECT_FALSE(s.IsTileVisible(0));
  EXPECT_TRUE(s.IsTileVisible(1));
  EXPECT_TRUE(s.IsTileVisible(2));
  EXPECT_FALSE(s.IsTileVisible(3));
  // An index outside the list counts as not visible.
  EXPECT_FALSE(s.IsTileVisible(-1));
  EXPECT_FALSE(s.IsTileVisible(4));
}

}  // namespace
