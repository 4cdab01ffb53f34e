// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/logic/palette_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/dib.h"
#include "model/gif_frame.h"
#include "platform/gdi_test_util.h"
#include "support/dib8_builder.h"

namespace {

// An 8-bit w x h image with nColors table entries (entry i is (i, 2i, 255 - i)); pixel (x, y)
// has index pixel(x, y).
template <class Pixel>
HDIB MakeImage(int w, int h, int nColors, Pixel pixel) {
  return testsupport::Make8BitDibColors(
      w, h, nColors,
      [](int i) {
        // RGBQUAD stores blue, green, red, so the values run backwards to give red i and blue 255
        // - i. The cast wraps green from entry 128 on: entry 200 gets 400 - 256 = 144.
        return RGBQUAD{BYTE(255 - i), BYTE(2 * i), BYTE(i), 0};
      },
      pixel);
}

// Scans the whole bitmap, not only the grid, so a stray pixel of the colour drawn outside the
// cells is counted too. Each comparison adds 1 when it holds.
int Count(const gditest::Canvas& c, COLORREF color) {
  int n = 0;
  for (int y = 0; y < c.bitmap->height; ++y)
    for (int x = 0; x < c.bitmap->width; ++x) n += c.At(x, y) == color;
  return n;
}

COLORREF EntryColor(int i) {
  return RGB(i, 2 * i, 255 - i);
}

struct Frame {
  explicit Frame(int nColors, int w = 8, int h = 8) {
    // On the default 8 x 8 image x + y runs from 0 to 14, so with 256 entries only the first 15
    // are used by pixels. nColors is a divisor here and must not be 0.
    f.SetImage(MakeImage(w, h, nColors, [nColors](int x, int y) { return (x + y) % nColors; }));
  }
  CGifFrame f;
};

// The template as the dialog's font at 1.5 pixels per dialog unit makes it.
PALETTELAYOUT Template() {
  // Scales the far edge as a whole instead of the size, because truncation makes the two differ:
  // the grid's left is 139 * 3 / 2 = 208 and its right 268 * 3 / 2 = 402, which is 194 wide, while
  // 129 * 3 / 2 would give 193.
  auto r = [](int x, int y, int cx, int cy) {
    return RECT{x * 3 / 2, y * 3 / 2, (x + cx) * 3 / 2, (y + cy) * 3 / 2};
  };
  PALETTELAYOUT t{};
  // Comes to 412 x 318 pixels, the size from which the tests take the right and bottom distances.
  t.client = SIZE{275 * 3 / 2, 212 * 3 / 2};
  t.canvas = r(7, 2, 129, 149);
  t.grid = r(139, 2, 129, 156);
  t.label = r(139, 163, 22, 8);
  t.value = r(163, 163, 28, 8);
  t.change = r(206, 160, 62, 14);
  t.line = r(7, 188, 261, 1);
  t.ok = r(162, 193, 50, 14);
  t.cancel = r(218, 193, 50, 14);
  return t;
}

TEST(PaletteLayout, SizesForSmallAndLargeImages) {
  const PALETTELAYOUT t = Template();
  struct Case {
    int w, h;
    int canvasW, canvasH;
  };
  // The grid placeholder is 194 x 234 pixels: cells of 12 x 14, a grid of 192 x 224.
  const Case cases[] = {
      {32, 32, 192, 224}, {1000, 800, 600, 440}, {300, 100, 300, 224}, {100, 300, 192, 300}};
  for (const Case& k : cases) {
    // The last argument is the height to keep free between the canvas and the bottom of the
    // client. For the 32 x 32 image the canvas ends at 3 + 224 = 227, so the client is 308 high.
    const PALETTELAYOUT l = ComputePaletteLayout(t, k.w, k.h, 81);
    EXPECT_EQ(l.cxCell, 12);
    EXPECT_EQ(l.cyCell, 14);
    EXPECT_EQ(l.grid.right - l.grid.left, 16 * 12);
    EXPECT_EQ(l.grid.bottom - l.grid.top, 16 * 14);
    // Width and height are limited separately: at least the grid's size, at most 600 x 440. A 300
    // x 100 image therefore keeps its width of 300 but is raised to the grid's height of 224.
    EXPECT_EQ(l.canvas.right - l.canvas.left, k.canvasW) << k.w << "x" << k.h;
    EXPECT_EQ(l.canvas.bottom - l.canvas.top, k.canvasH) << k.w << "x" << k.h;
    // Margins, the gap to the grid and the right margin stay; 81 pixels under the canvas.
    EXPECT_EQ(l.canvas.left, t.canvas.left);
    EXPECT_EQ(l.canvas.top, t.canvas.top);
    EXPECT_EQ(l.grid.top, l.canvas.top);
    // The gap is 208 - 204 = 4 pixels in the template, so a wider canvas has to push the grid to
    // the right by the same amount.
    EXPECT_EQ(l.grid.left - l.canvas.right, t.grid.left - t.canvas.right);
    EXPECT_EQ(l.client.cx - l.grid.right, t.client.cx - t.grid.right);
    EXPECT_EQ(l.client.cy, l.canvas.bottom + 81);
    // The buttons keep their corner distances; the colour controls hang under the grid.
    EXPECT_EQ(l.client.cx - l.ok.left, t.client.cx - t.ok.left);
    EXPECT_EQ(l.client.cy - l.cancel.bottom, t.client.cy - t.cancel.bottom);
    EXPECT_EQ(l.change.top - l.grid.bottom, t.change.top - t.grid.bottom);
    EXPECT_EQ(l.client.cx - l.value.right, t.client.cx - t.value.right);
    EXPECT_EQ(l.line.left, l.canvas.left);
    EXPECT_EQ(l.line.right, l.grid.right);
    EXPECT_EQ(l.client.cy - l.line.top, t.client.cy - t.line.top);
    EXPECT_EQ(l.zoomBar.right, l.canvas.right);
    EXPECT_EQ(l.zoomBar.top, l.canvas.bottom + 5);
    // Nothing overlaps the zoom bar or runs past the client.
    EXPECT_GE(l.line.top, l.zoomBar.bottom);
    // The line is placed from the bottom and the change button from the grid, so they could meet
    // when the client is low. With the 32 x 32 image the line is at 308 - 36 = 272.
    EXPECT_GE(l.line.top, l.change.bottom);
    EXPECT_LE(l.ok.bottom, l.client.cy);
  }
}

// The grid laid out at (10, 20) with 6 x 5 cells, pens made.
void PlaceGrid(CPaletteDlgCore& d) {
  // Sets the geometry by hand instead of through ComputePaletteLayout, so the expected pixels
  // below don't depend on it. The canvas ends at x = 8 and the grid starts at x = 10, which leaves
  // a strip belonging to neither.
  d.m_rcGrid = RECT{10, 20, 10 + 16 * 6, 20 + 16 * 5};
  d.m_cxCell = 6;
  d.m_cyCell = 5;
  d.m_rcCanvas = RECT{0, 0, 8, 100};
  d.CreatePens();
}

TEST(PaletteGrid, CellsPointsAndZones) {
  Frame frame(256);
  CPaletteDlgCore d(&frame.f, FALSE);
  PlaceGrid(d);
  // Index 17 is row 1, column 1, so the cell starts at (10 + 6, 20 + 5). Its right and bottom are
  // exclusive, as usual for a RECT.
  const RECT c17 = d.GetCellRect(17);
  EXPECT_EQ(c17.left, 16);
  EXPECT_EQ(c17.top, 25);
  EXPECT_EQ(c17.right, 22);
  EXPECT_EQ(c17.bottom, 30);
  EXPECT_EQ(d.IndexFromPoint(POINT{16, 25}), 17);
  // The last pixel inside the grid: column (105 - 10) / 6 = 15 and row (99 - 20) / 5 = 15, giving
  // 15 * 16 + 15 = 255.
  EXPECT_EQ(d.IndexFromPoint(POINT{105, 99}), 255);
  EXPECT_EQ(d.HitZone(POINT{10, 20}), kHitGrid);
  EXPECT_EQ(d.HitZone(POINT{4, 50}), kHitCanvas);
  EXPECT_EQ(d.HitZone(POINT{9, 50}), kHitOther);
}

TEST(PaletteGrid, SixteenColoursLeaveBlackCells) {
  Frame frame(16);
  CPaletteDlgCore d(&frame.f, FALSE);
  // Fills m_colors and m_nColors from the frame, so it has to succeed before the grid is painted
  // or a colour is changed.
  ASSERT_TRUE(d.MakeWorkingCopies());
  EXPECT_EQ(d.m_nColors, 16);
  EXPECT_EQ(d.m_colors[15], EntryColor(15));
  for (int i = 16; i < 256; ++i) EXPECT_EQ(d.m_colors[i], 0u) << i;

  PlaceGrid(d);
  // The background is neither black nor one of the 16 entries, so a cell that is not painted adds
  // to neither count.
  gditest::Canvas out(120, 110, RGB(1, 2, 3));
  d.PaintGrid(out.dc, d.m_rcGrid);
  int black = 0, coloured = 0;
  for (int i = 0; i < 256; ++i) {
    const RECT rc = d.GetCellRect(i);
    // The centre lies clear of the one-pixel edges: for cell 17 it is (19, 27), inside the 4 x 3
    // pixels of colour.
    const COLORREF centre = out.At((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    if (i < 16)
      coloured += centre == EntryColor(i);
    else
      black += centre == RGB(0, 0, 0);
  }
  EXPECT_EQ(coloured, 16);
  EXPECT_EQ(black, 240);
}

TEST(PaletteGrid, SunkenEdgesAndSelectedFrame) {
  Frame frame(256);
  CPaletteDlgCore d(&frame.f, FALSE);
  ASSERT_TRUE(d.MakeWorkingCopies());
  PlaceGrid(d);
  gditest::Canvas out(120, 110, RGB(1, 2, 3));
  d.PaintGrid(out.dc, d.m_rcGrid);

  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF high = GetSysColor(COLOR_HIGHLIGHT);
  // Cell 17 (16, 25)-(22, 30) is not selected: shadow left and top, light right and bottom.
  const char* want17[] = {"SSSSSL", "SccccL", "SccccL", "SccccL", "LLLLLL"};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const char k = want17[y][x];
      // The light edge owns both corners it shares with the shadow, top right and bottom left, so
      // the order in which the edges are drawn matters. Any letter but S and L stands for the
      // cell's own colour.
      const COLORREF c = k == 'S' ? shadow : k == 'L' ? light : EntryColor(17);
      EXPECT_EQ(out.At(16 + x, 25 + y), c) << "cell 17 at " << x << "," << y;
    }
  // Cell 0 is selected: a one-pixel highlight frame around its colour.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool edge = x == 0 || y == 0 || x == 5 || y == 4;
      EXPECT_EQ(out.At(10 + x, 20 + y), edge ? high : EntryColor(0))
          << "cell 0 at " << x << "," << y;
    }
  // Moving the selection redraws both cells.
  d.SelectIndex(out.dc, 17);
  // The top left pixel of cell 0 is shadow again, so the old highlight frame was painted over and
  // not just left behind.
  EXPECT_EQ(out.At(10, 20), shadow);
  EXPECT_EQ(out.At(16, 25), high);
  EXPECT_EQ(out.At(21, 29), high);
  EXPECT_EQ(out.At(18, 27), EntryColor(17));
}

TEST(PaletteGrid, TransparentModeStartsWithoutSelection) {
  Frame frame(256);
  CPaletteDlgCore none(&frame.f, TRUE);
  EXPECT_EQ(none.m_nSelIndex, -1);
  frame.f.m_bTransparent = TRUE;
  // Set before the next object is built, because the starting selection is checked right after
  // construction with no other call between.
  frame.f.m_nTransIndex = 9;
  CPaletteDlgCore some(&frame.f, TRUE);
  EXPECT_EQ(some.m_nSelIndex, 9);
  // With FALSE the frame's transparent index 9 is ignored and the selection starts at entry 0.
  CPaletteDlgCore edit(&frame.f, FALSE);
  EXPECT_EQ(edit.m_nSelIndex, 0);

  ASSERT_TRUE(none.MakeWorkingCopies());
  PlaceGrid(none);
  gditest::Canvas out(120, 110, RGB(1, 2, 3));
  none.PaintGrid(out.dc, none.m_rcGrid);
  const COLORREF high = GetSysColor(COLOR_HIGHLIGHT);
  // Counting works only while the system highlight colour equals no palette entry or edge colour
  // painted in the grid.
  EXPECT_EQ(Count(out, high), 0);
  // Choosing a cell frames it and draws nothing for the old -1.
  none.SelectIndex(out.dc, 3);
  // The frame of a 6 x 5 cell: two full rows of 6 and the 3 remaining pixels on each side, 18 in
  // all.
  EXPECT_EQ(Count(out, high), 2 * 6 + 2 * 3);
  EXPECT_EQ(out.At(0, 0), RGB(1, 2, 3));
}

TEST(PaletteChanges, SecondChangeRecordsTheFirstsNewColour) {
  Frame frame(256);
  CPaletteDlgCore d(&frame.f, FALSE);
  ASSERT_TRUE(d.MakeWorkingCopies());
  // RecordColorChange takes the entry to change from the selection, so setting the member is
  // enough and nothing need be drawn.
  d.m_nSelIndex = 5;
  ASSERT_NE(d.RecordColorChange(RGB(10, 20, 30)), nullptr);
  ASSERT_NE(d.RecordColorChange(RGB(40, 50, 60)), nullptr);
  ASSERT_EQ(d.m_arrChanges.size(), 2u);
  const PALETTECHANGE& a = *d.m_arrChanges[0];
  const PALETTECHANGE& b = *d.m_arrChanges[1];
  EXPECT_EQ(a.nIndex, 5);
  EXPECT_EQ(a.peOld.peRed, 5);
  EXPECT_EQ(a.peOld.peGreen, 10);
  EXPECT_EQ(a.peOld.peBlue, 250);
  EXPECT_EQ(a.peNew.peRed, 10);
  EXPECT_EQ(a.peNew.peFlags, 0);
  // The old colour comes from the working copy, not from the frame: it is the first change's (10,
  // 20, 30), not the original (5, 10, 250). The records thus form a chain in the order they were
  // made.
  EXPECT_EQ(b.peOld.peRed, 10);
  EXPECT_EQ(b.peOld.peGreen, 20);
  EXPECT_EQ(b.peOld.peBlue, 30);
  EXPECT_EQ(b.peNew.peBlue, 60);
  EXPECT_EQ(d.m_colors[5], RGB(40, 50, 60));
  PALETTEENTRY now{};
  // The logical palette is kept in step with m_colors, so both have to show the latest colour
  // after a change.
  GetPaletteEntries(d.m_hPal, 5, 1, &now);
  EXPECT_EQ(now.peGreen, 50);
  // The frame itself is untouched.
  PALETTEENTRY frameEntry{};
  // Builds a separate palette from the frame's own image, which the test must delete itself.
  HPALETTE framePal = CreateDIBPalette(frame.f.m_hDIB);
  GetPaletteEntries(framePal, 5, 1, &frameEntry);
  DeleteObject(framePal);
  EXPECT_EQ(frameEntry.peRed, 5);
}

TEST(PaletteChanges, WorkImageKeepsItsIndices) {
  // Entries 1 and 2 share a colour: rebuilding through colours would merge their pixels.
  CGifFrame f;
  HDIB image = MakeImage(4, 1, 4, [](int x, int) { return x; });
  {
    CGlobalLock lock(image);
    // The colour table of this 8-bit image starts right after the header, which is what the + 1
    // steps over.
    auto* table = reinterpret_cast<RGBQUAD*>(lock.as<BITMAPINFOHEADER>() + 1);
    table[2] = table[1];
  }
  f.SetImage(image);
  CPaletteDlgCore d(&f, FALSE);
  ASSERT_TRUE(d.MakeWorkingCopies());
  d.m_nSelIndex = 3;
  d.RecordColorChange(RGB(9, 8, 7));
  ASSERT_TRUE(d.RebuildWorkImage());
  for (int x = 0; x < 4; ++x) {
    BYTE v = 0;
    // The row comes before the column in this call; the image has the single row 0.
    ASSERT_TRUE(GetDIBPixel(d.m_hWorkDIB, 0, x, &v));
    EXPECT_EQ(v, x);
  }
  // Declared after d, so it is destroyed before d and the work image is not still locked when d
  // goes away.
  CGlobalLock lock(d.m_hWorkDIB);
  const auto* table = reinterpret_cast<const RGBQUAD*>(lock.as<BITMAPINFOHEADER>() + 1);
  EXPECT_EQ(table[3].rgbRed, 9);
  EXPECT_EQ(table[3].rgbBlue, 7);
  EXPECT_EQ(table[2].rgbRed, table[1].rgbRed);
}

TEST(PaletteChanges, DestructionFreesTheWorkingCopies) {
  Frame frame(256);
  // Measured after the frame exists, so the frame's image is in both readings and only what d
  // allocates can make a difference.
  const std::size_t before = GlobalMemoryInUse();
  {
    CPaletteDlgCore d(&frame.f, FALSE);
    ASSERT_TRUE(d.MakeWorkingCopies());
    EXPECT_GT(GlobalMemoryInUse(), before);
    // Leaves a recorded change behind, so destruction is also tried with a change list that is not
    // empty.
    d.RecordColorChange(RGB(1, 1, 1));
  }
  EXPECT_EQ(GlobalMemoryInUse(), before);
}

}  // namespace
