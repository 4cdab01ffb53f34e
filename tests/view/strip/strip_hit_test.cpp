// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "strip_fixture.h"

using stripfixture::MakeFrame;
using stripfixture::Surface;
using stripfixture::TestStrip;

namespace {

// Two 20 × 10 tiles at zoom 200 (tile 0 at 6..46 × 10..30, tile 1 at 54..94); frame 1's
// 5 × 4 image sits at (10, 3) on its canvas, so at (20, 6)..(30, 14) inside its tile.
void Load(TestStrip& s) {
  s.doc.m_nScreenWidth = 20;
  s.doc.m_nScreenHeight = 10;
  s.doc.InsertFrame(0, MakeFrame(20, 10, 0, 0, std::vector<BYTE>(200, 1)), FALSE, 0, 0);
  s.doc.InsertFrame(1, MakeFrame(5, 4, 10, 3, std::vector<BYTE>(20, 2)), FALSE, 0, 0);
  // Set before Refresh, because the layout takes the tile size from the zoom: 20 × 10 at 200
  // becomes 40 × 20.
  s.m_nZoom = 200;
  s.Refresh();
}

TEST(StripHit, TilesAndImagesIncludeTheirLeftAndTopEdgesOnly) {
  TestStrip s;
  Load(s);
  struct Case {
    int x, y;
    BOOL imageOnly;
    int hit;
  };
  // Frame 1's image covers 54 + 20 = 74 up to 84 across and 10 + 6 = 16 up to 24 down, so (83, 23)
  // hits and (84, 16) misses. x = 50 lies in the gap between the tiles.
  const Case cases[] = {
      {6, 10, FALSE, 0},   {45, 29, FALSE, 0}, {46, 10, FALSE, -1}, {6, 30, FALSE, -1},
      {50, 20, FALSE, -1}, {54, 10, FALSE, 1}, {54, 10, TRUE, -1},  {74, 16, TRUE, 1},
      {83, 23, TRUE, 1},   {84, 16, TRUE, -1}, {74, 24, TRUE, -1},  {20, 20, TRUE, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.HitTestTile(c.x, c.y, c.imageOnly), c.hit)
        << c.x << "," << c.y << " " << c.imageOnly;
}

TEST(StripHit, PointsAreKeptInsideTheTileAndOptionallyTheImage) {
  TestStrip s;
  Load(s);
  struct Case {
    int x, y;
    BOOL toImage;
    POINT want;
  };
  // Results are relative to tile 1's corner: (60, 15) less (54, 10) is (6, 5), which the image
  // limit raises to (20, 6). Unlike a hit test, clamping may return the far edge itself, as (40,
  // 20) does.
  const Case cases[] = {
      {60, 15, FALSE, {6, 5}}, {40, 0, FALSE, {0, 0}},     {200, 200, FALSE, {40, 20}},
      {60, 15, TRUE, {20, 6}}, {200, 200, TRUE, {30, 14}}, {79, 18, TRUE, {25, 8}},
  };
  for (const Case& c : cases) {
    const POINT p = s.ClampPointToTile(c.x, c.y, 1, c.toImage);
    EXPECT_EQ(p.x, c.want.x) << c.x << "," << c.y << " " << c.toImage;
    EXPECT_EQ(p.y, c.want.y) << c.x << "," << c.y << " " << c.toImage;
  }
  // The points come bottom first and are put in order. At zoom 200 they are halved and rounded
  // down: 25 gives 12, 3 gives 1 and 9 gives 4.
  const RECT band = s.BandToCanvas(POINT{25, 9}, POINT{25, 3});
  EXPECT_EQ(band.left, 12);
  EXPECT_EQ(band.right, 13);  // no width: one pixel
  EXPECT_EQ(band.top, 1);
  EXPECT_EQ(band.bottom, 4);
}

TEST(StripHit, ABandDrawnTwiceLeavesThePictureAsItWas) {
  TestStrip s;
  Load(s);
  Surface out(120, 60);
  s.DrawAllTiles(out.dc());
  std::vector<COLORREF> before;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) before.push_back(out.At(x, y));
  s.DrawBand(out.dc(), 30, 16, 4, 2, 0);
  EXPECT_NE(out.At(10, 12), before[12 * 120 + 10]);  // its corner, offset by the tile
  EXPECT_EQ(out.At(20, 18), before[18 * 120 + 20]);  // the inside stays
  // The same band with its corners swapped. Drawing again is what removes a band, so the order of
  // the corners must not change which pixels are touched.
  s.DrawBand(out.dc(), 4, 2, 30, 16, 0);
  std::vector<COLORREF> after;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) after.push_back(out.At(x, y));
  EXPECT_EQ(after, before);
}

}  // namespace
