// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "strip_fixture.h"

using stripfixture::EntryColor;
using stripfixture::MakeFrame;
using stripfixture::Surface;
using stripfixture::TestStrip;

namespace {

// The strip over a canvas of w × h with the given frames, laid out.
void Load(TestStrip& s, int w, int h, std::vector<CGifFrame*> frames, int zoom = 100) {
  s.doc.m_nScreenWidth = w;
  s.doc.m_nScreenHeight = h;
  // Inserting at the current count appends, so tile i shows the i-th frame of the argument.
  for (CGifFrame* f : frames) s.doc.InsertFrame(s.doc.GetFrameCount(), f, FALSE, 0, 0);
  s.m_nZoom = zoom;
  // The layout comes last because the tile rectangles depend on the canvas, the frame count and
  // the zoom.
  s.Refresh();
}

// Expected tile contents as rows of palette indices, -1 for the window colour.
void ExpectTile(const Surface& out, const RECT& rc, const std::vector<std::vector<int>>& rows) {
  // Only the rows and columns listed are compared; pixels beyond them go unchecked, so a case has
  // to list the full tile to cover it.
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const int want = rows[y][x];
      const COLORREF c = want < 0 ? GetSysColor(COLOR_WINDOW) : EntryColor(want);
      EXPECT_EQ(out.At(rc.left + static_cast<int>(x), rc.top + static_cast<int>(y)), c)
          << "tile pixel " << x << "," << y;
    }
  }
}

TEST(StripPaint, OnlyTheOnCanvasPartOfAFrameIsDrawn) {
  // The frame is w × h at (left, top) on the canvas, and tile lists the pixels after zooming. In
  // the first case the frame sits at (-2, -1), so the tile's corner shows source row 1, column 2,
  // which is 12. The tile's third column would need source column 4, which a frame 4 wide lacks,
  // so it stays in the window colour.
  struct Case {
    const char* name;
    int canvasW, canvasH, w, h, left, top, zoom;
    std::vector<std::vector<int>> tile;
  };
  // Pixel value = 10 × row + column, so a wrong source offset shows at once.
  const Case cases[] = {
      {"negative offsets start at the tile's corner",
       3,
       3,
       4,
       4,
       -2,
       -1,
       100,
       {{12, 13, -1}, {22, 23, -1}, {32, 33, -1}}},
      {"larger than the canvas is cut at its edge",
       3,
       3,
       5,
       5,
       1,
       1,
       100,
       {{-1, -1, -1}, {-1, 0, 1}, {-1, 10, 11}}},
      {"zoom doubles every pixel",
       4,
       2,
       2,
       1,
       1,
       1,
       200,
       {{-1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, 0, 0, 1, 1, -1, -1},
        {-1, -1, 0, 0, 1, 1, -1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> px;
    for (int y = 0; y < c.h; ++y) {
      // Values stay distinct as long as a frame is at most 10 wide; the largest here is 44, well
      // inside a byte.
      for (int x = 0; x < c.w; ++x) px.push_back(static_cast<BYTE>(10 * y + x));
    }
    TestStrip s;
    Load(s, c.canvasW, c.canvasH, {MakeFrame(c.w, c.h, c.left, c.top, px)}, c.zoom);
    // A fresh surface holds the sentinel colour, so a tile area left unpainted would not pass for
    // the window colour.
    Surface out(100, 60);
    s.DrawTile(out.dc(), 0);
    ExpectTile(out, s.m_arrTiles[0]->rcTile, c.tile);
  }
}

TEST(StripPaint, HidingTheTransparentColourWhitensOnlyThatIndex) {
  const COLORREF red = RGB(255, 0, 0);
  // Indices 1 and 2 share one colour; only 1 is transparent.
  auto frame = [&](BOOL transparent) {
    // With both entries red, a version that matched by colour instead of by index would whiten the
    // second pixel too.
    CGifFrame* f = MakeFrame(3, 1, 0, 0, {1, 2, 3}, {{1, red}, {2, red}});
    f->m_bTransparent = transparent;
    // Both frames carry index 1; the flag alone decides whether it counts, which the second frame
    // checks.
    f->m_nTransIndex = 1;
    return f;
  };
  TestStrip s;
  Load(s, 3, 1, {frame(TRUE), frame(FALSE)});
  // Hidden comes last, so the palette check after the loop would catch whitening written into the
  // frame's palette.
  for (BOOL show : {TRUE, FALSE}) {
    SCOPED_TRACE(show ? "shown" : "hidden");
    s.m_bShowTransparent = show;
    Surface out(200, 30);
    s.DrawTile(out.dc(), 0);
    s.DrawTile(out.dc(), 1);
    const RECT& t0 = s.m_arrTiles[0]->rcTile;
    const RECT& t1 = s.m_arrTiles[1]->rcTile;
    EXPECT_EQ(out.At(t0.left, t0.top), show ? red : RGB(255, 255, 255));
    EXPECT_EQ(out.At(t0.left + 1, t0.top), red);
    EXPECT_EQ(out.At(t0.left + 2, t0.top), EntryColor(3));
    EXPECT_EQ(out.At(t1.left, t1.top), red);  // no transparency: drawn unchanged
  }
  // The frame's own palette is never touched.
  PALETTEENTRY e{};
  // Reads the single entry 1, the one that was drawn white in the hidden pass.
  GetPaletteEntries(s.doc.GetFrame(0)->m_hPalette, 1, 1, &e);
  EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), red);
}

// Columns left of and right of a 4 × 2 tile: mark, gap, border, image, border, gap, mark.
TEST(StripPaint, BorderAndSelectionMarksLeaveAOnePixelGap) {
  TestStrip s;
  Load(s, 4, 2, {MakeFrame(4, 2, 0, 0, std::vector<BYTE>(8, 7))});
  // The tile is (6, 10) - (10, 12), so its left mark covers x 2 and 3, its left border x 5, and
  // the right side mirrors that from x 10.
  const RECT rc = s.m_arrTiles[0]->rcTile;
  const int y = rc.top;
  const COLORREF border = GetSysColor(COLOR_BTNSHADOW), view = GetSysColor(COLOR_MENU),
                 mark = GetSysColor(COLOR_HIGHLIGHT);
  Surface out(40, 30);
  RECT all{0, 0, 40, 30};
  s.PaintRect(out.dc(), all);  // nothing selected
  // This pixel belongs to the mark once the tile is selected; until then it shows the view colour.
  EXPECT_EQ(out.At(rc.left - 3, y), view);
  EXPECT_EQ(out.At(rc.left - 1, y), border);
  EXPECT_EQ(out.At(rc.left, y), EntryColor(7));

  s.SelectTile(0);
  // Draws over the surface painted above, so the border and image come from PaintRect and only the
  // mark is new.
  s.DrawSelectionMark(out.dc(), 0);
  // The mark's outer edge is 4 pixels from the image on each side. Two neighbouring marks
  // therefore just fill the gap of 8 between tiles without overlapping.
  const std::vector<std::pair<int, COLORREF>> row = {
      {rc.left - 5, view},   {rc.left - 4, mark},  {rc.left - 3, mark},  {rc.left - 2, view},
      {rc.left - 1, border}, {rc.right, border},   {rc.right + 1, view}, {rc.right + 2, mark},
      {rc.right + 3, mark},  {rc.right + 4, view},
  };
  for (const auto& [x, c] : row) EXPECT_EQ(out.At(x, y), c) << "x " << x;
  EXPECT_EQ(out.At(rc.left, rc.top - 4), mark);
  EXPECT_EQ(out.At(rc.left, rc.bottom + 3), mark);

  s.EraseSelectionMark(out.dc(), 0);
  // Erasing may change the mark's pixels alone: where the mark was, the view colour returns, and
  // the border next to it stays.
  for (const auto& [x, c] : row) EXPECT_EQ(out.At(x, y), c == mark ? view : c) << "x " << x;
}

TEST(StripPaint, PaintingDrawsOnlyTheInvalidRectangle) {
  TestStrip s;
  Load(s, 4, 2,
       {MakeFrame(4, 2, 0, 0, std::vector<BYTE>(8, 5)),
        MakeFrame(4, 2, 0, 0, std::vector<BYTE>(8, 6))});
  s.SelectTile(1);
  const RECT t1 = s.m_arrTiles[1]->rcTile;  // (18, 10) - (22, 12)
  Surface out(60, 30);
  // Covers x 16 to 31: the gap left of tile 1, its image and the right mark, but not the left mark
  // at x 14 and 15.
  RECT inval{t1.left - 2, 0, t1.right + 10, 30};
  s.PaintRect(out.dc(), inval);
  // x 15 is a column of tile 1's left mark, so drawing past the rectangle would show here.
  EXPECT_EQ(out.At(inval.left - 1, 11), Surface::kSentinel);  // outside: untouched
  EXPECT_EQ(out.At(t1.left - 2, 11), GetSysColor(COLOR_MENU));
  EXPECT_EQ(out.At(t1.left, t1.top), EntryColor(6));
  EXPECT_EQ(out.At(t1.right + 3, 11), GetSysColor(COLOR_HIGHLIGHT));

  // A repaint of the margin alone keeps the mark that lies in it.
  Surface margin(60, 30);
  // Covers x 24 and 25, the two columns of the right mark. The image ends at x 22, so a repaint
  // that picked tiles by their image rectangle alone would lose the mark.
  RECT strip{t1.right + 2, 0, t1.right + 4, 30};
  s.PaintRect(margin.dc(), strip);
  EXPECT_EQ(margin.At(t1.right + 2, 11), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(margin.At(t1.right + 3, 11), GetSysColor(COLOR_HIGHLIGHT));
}

TEST(StripPaint, WithoutFramesOnlyTheBackgroundIsFilled) {
  TestStrip s;
  Load(s, 4, 2, {});
  Surface out(20, 20);
  RECT all{0, 0, 20, 20};
  s.PaintRect(out.dc(), all);
  // Samples every third pixel, which still reaches the spots where a first tile and its border
  // would begin.
  for (int y = 0; y < 20; y += 3) {
    for (int x = 0; x < 20; x += 3) EXPECT_EQ(out.At(x, y), GetSysColor(COLOR_MENU));
  }
}

TEST(StripPaint, InvisibleTilesAndLastTilesErase) {
  TestStrip s;
  Load(s, 4, 2,
       {MakeFrame(4, 2, 0, 0, std::vector<BYTE>(8, 5)),
        MakeFrame(4, 2, 0, 0, std::vector<BYTE>(8, 6))});
  // Tile 0 spans x 6 to 10 and tile 1 starts at 18, past the visible edge at 12.
  s.visible = RECT{0, 0, 12, 30};  // only tile 0
  Surface out(40, 30);
  s.DrawAllTiles(out.dc());
  EXPECT_EQ(out.At(6, 10), EntryColor(5));
  EXPECT_EQ(out.At(18, 10), Surface::kSentinel);

  // Tile 1 has to be drawn before it can be seen to vanish.
  s.visible = RECT{0, 0, 100, 100};
  s.DrawAllTiles(out.dc());
  // The inflated rectangle is (10, 2) - (30, 20). It stops exactly at tile 0's right edge, so that
  // image survives, while (14, 4) lies inside it.
  s.EraseTiles(out.dc(), 2, 1);  // the last tile, inflated by 8
  EXPECT_EQ(out.At(18, 10), GetSysColor(COLOR_MENU));
  EXPECT_EQ(out.At(14, 4), GetSysColor(COLOR_MENU));
  EXPECT_EQ(out.At(6, 10), EntryColor(5));
}

}  // namespace

namespace {

// A difference frame (only what changed, the rest transparent) shows in composed mode as the
// whole picture a viewer has at that frame, also when its tile is redrawn alone.
TEST(StripPaint, ComposedTilesShowThePictureUpToEachFrame) {
  // Builds a frame one pixel high and as wide as px. A negative trans means no transparent index.
  // Disposal 1 leaves the frame in place, and 3 restores what was there before it.
  auto frame = [](int left, std::vector<BYTE> px, int trans, int disposal) {
    CGifFrame* f = MakeFrame(static_cast<int>(px.size()), 1, left, 0, px);
    f->m_bTransparent = trans >= 0;
    f->m_nTransIndex = trans >= 0 ? trans : 0;
    f->m_nDisposal = disposal;
    return f;
  };
  TestStrip s;
  // Frame 1 changes only its middle pixel; frame 2 draws at 2 after frame 1 restored.
  Load(s, 3, 1, {frame(0, {4, 5, 6}, -1, 1), frame(0, {9, 7, 9}, 9, 3), frame(2, {8}, -1, 1)});
  s.m_bShowComposed = TRUE;
  Surface out(200, 30);
  RECT all{0, 0, 200, 30};
  s.PaintRect(out.dc(), all);
  // Index 9 is transparent in frame 1, so 4 and 6 show through around the 7. Frame 1 is then
  // undone, giving 4, 5, 6, and frame 2 puts 8 at column 2. Without the restore the last row would
  // read 4, 7, 8.
  const std::vector<std::vector<int>> want = {{4, 5, 6}, {4, 7, 6}, {4, 5, 8}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectTile(out, s.m_arrTiles[static_cast<std::size_t>(i)]->rcTile,
               {want[static_cast<std::size_t>(i)]});
  }
  Surface alone(200, 30);
  // The new surface holds no earlier tiles, so the picture has to be composed from the frames
  // before this one.
  s.DrawTile(alone.dc(), 2);
  ExpectTile(alone, s.m_arrTiles[2]->rcTile, {want[2]});
  s.m_bShowComposed = FALSE;
  s.DrawTile(alone.dc(), 1);
  // With composing off the tile shows the frame's own pixel, here its transparent index 9 in that
  // entry's colour.
  EXPECT_EQ(alone.At(s.m_arrTiles[1]->rcTile.left, 0 + s.m_arrTiles[1]->rcTile.top), EntryColor(9));
}

}  // namespace
