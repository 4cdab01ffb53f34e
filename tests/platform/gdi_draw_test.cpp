// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi_test_util.h"

using gditest::Canvas;

namespace {

// Checks lines, rectangles, fills, pen mix modes, pixel access and the clip by drawing on small
// canvases and comparing the outcome with pictures or single colours. The guard class selects a
// pen or brush and puts the former one back when its scope ends. The inner braces in many tests
// end that scope early, so that the object is out of the DC before DeleteObject.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Selects an object for the lifetime of the guard.
class Use {
 public:
  // Keeps the DC handle for its destructor, so the guard must end before the canvas that owns the
  // DC.
  Use(HDC dc, HGDIOBJ obj) : m_dc(dc), m_old(SelectObject(dc, obj)) {}
  ~Use() { SelectObject(m_dc, m_old); }

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

TEST(GdiDraw, LineExcludesItsEndPoint) {
  Canvas c(5, 3, kBlack);
  HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
  {
    Use p(c.dc, pen);
    MoveToEx(c.dc, 0, 0, nullptr);
    // Goes through (0,0), (1,0) and (2,1); the end point (3,1) is left out.
    LineTo(c.dc, 3, 1);
    POINT cur;
    // MoveToEx hands back the previous position, which shows that LineTo moved to the end point
    // although it did not draw it.
    MoveToEx(c.dc, 0, 0, &cur);
    EXPECT_EQ(cur.x, 3);
    EXPECT_EQ(cur.y, 1);
  }
  EXPECT_EQ(c.Picture(kWhite), "##...|..#..|.....");
  DeleteObject(pen);
}

TEST(GdiDraw, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  struct Case {
    const char* name;
    int penWidth;
    int stockBrush;
    RECT r;
    const char* picture;  // '#' pen colour
  };
  // Right and bottom are exclusive: {1,1,5,4} draws columns 1 to 4 and rows 1 to 3. A rectangle of
  // zero width draws nothing at all.
  const Case cases[] = {
      {"null brush",
       1,
       NULL_BRUSH,
       {1, 1, 5, 4},
       ".......|.####..|.#..#..|.####..|.......|......."},
      {"one pixel high",
       1,
       NULL_BRUSH,
       {1, 2, 4, 3},
       ".......|.......|.###...|.......|.......|......."},
      {"empty", 1, NULL_BRUSH, {2, 2, 2, 4}, ".......|.......|.......|.......|.......|......."},
      // A two-pixel pen covers the outline and the pixel before it.
      {"wide pen", 2, NULL_BRUSH, {2, 2, 7, 6}, ".......|.######|.######|.##..##|.######|.######"},
  };
  for (const Case& k : cases) {
    Canvas c(7, 6, kBlack);
    HPEN pen = CreatePen(PS_SOLID, k.penWidth, kWhite);
    {
      Use p(c.dc, pen);
      Use b(c.dc, GetStockObject(k.stockBrush));
      Rectangle(c.dc, k.r.left, k.r.top, k.r.right, k.r.bottom);
    }
    EXPECT_EQ(c.Picture(kWhite), k.picture) << k.name;
    DeleteObject(pen);
  }
  Canvas c(4, 4, kBlack);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  {
    Use b(c.dc, red);
    // The black outline cannot be seen on the black canvas, so only the 2x2 interior shows red.
    Rectangle(c.dc, 0, 0, 4, 4);  // default black pen
  }
  EXPECT_EQ(c.Picture(RGB(255, 0, 0)), "....|.##.|.##.|....");
  DeleteObject(red);
}

// The rubber band: a dotted outline under R2_NOTXORPEN over the default white brush shows on
// any picture and vanishes when drawn again.
TEST(GdiDraw, NotXorBandDrawnTwiceRestoresThePicture) {
  Canvas c(12, 9, kBlack);
  // A varied picture, so that restoring it cannot succeed by luck on a flat colour.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) SetPixel(c.dc, x, y, RGB(x * 20, y * 25, (x * y) & 0xFF));
  std::vector<COLORREF> before;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) before.push_back(c.At(x, y));

  for (int style : {PS_SOLID, PS_DOT}) {
    for (int bkMode : {OPAQUE, TRANSPARENT}) {
      HPEN pen = CreatePen(style, 1, kBlack);
      Use p(c.dc, pen);
      // The result is NOT(pen XOR destination). A black pen inverts, so 0x64 becomes 0x9B and then
      // 0x64 again; white changes nothing, which is why the brush leaves the interior alone.
      SetROP2(c.dc, R2_NOTXORPEN);
      SetBkMode(c.dc, bkMode);
      Rectangle(c.dc, 2, 1, 10, 7);
      EXPECT_NE(c.At(2, 1), before[1 * 12 + 2]) << style << bkMode;
      EXPECT_EQ(c.At(5, 4), before[4 * 12 + 5]) << "inside left alone";
      Rectangle(c.dc, 2, 1, 10, 7);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
          ASSERT_EQ(c.At(x, y), before[y * 12 + x]) << x << "," << y << " style " << style;
      SetROP2(c.dc, R2_COPYPEN);
      // The guard p is still alive here, so the pen has to be swapped out by hand before it is
      // deleted. The guard then puts back the pen it remembered.
      SelectObject(c.dc, GetStockObject(BLACK_PEN));
      DeleteObject(pen);
    }
  }
}

TEST(GdiDraw, Rop2ModesMixPenAndDestination) {
  const COLORREF d = RGB(0xF0, 0x0F, 0x55), pen = RGB(0xFF, 0x00, 0x0F);
  struct Case {
    int mode;
    COLORREF expected;
  };
  // For blue, with 55 on the canvas and 0F in the pen, XOR gives 5A, NOTXOR its inverse A5, and
  // MASKPEN, an AND, gives 05.
  const Case cases[] = {
      {R2_COPYPEN, pen},
      {R2_XORPEN, RGB(0x0F, 0x0F, 0x5A)},
      {R2_NOTXORPEN, RGB(0xF0, 0xF0, 0xA5)},
      {R2_NOT, RGB(0x0F, 0xF0, 0xAA)},
      {R2_MASKPEN, RGB(0xF0, 0x00, 0x05)},
      {R2_NOP, d},
  };
  for (const Case& k : cases) {
    Canvas c(2, 1, d);
    HPEN p = CreatePen(PS_SOLID, 1, pen);
    {
      Use u(c.dc, p);
      SetROP2(c.dc, k.mode);
      MoveToEx(c.dc, 0, 0, nullptr);
      // Draws pixel 0 only, leaving pixel 1 as proof that the end point keeps its colour.
      LineTo(c.dc, 1, 0);
    }
    EXPECT_EQ(c.At(0, 0), k.expected) << k.mode;
    EXPECT_EQ(c.At(1, 0), d) << "end point";
    DeleteObject(p);
  }
}

TEST(GdiDraw, DottedPenGapsTakeTheBackgroundOnlyWhenOpaque) {
  for (int bkMode : {OPAQUE, TRANSPARENT}) {
    Canvas c(8, 1, RGB(0, 0, 255));
    HPEN pen = CreatePen(PS_DOT, 1, kWhite);
    {
      Use p(c.dc, pen);
      SetBkMode(c.dc, bkMode);
      SetBkColor(c.dc, kBlack);
      MoveToEx(c.dc, 0, 0, nullptr);
      LineTo(c.dc, 8, 0);
    }
    // Two pixels on, two off. The picture is the same in both modes because it marks only white;
    // the gap colour is checked next.
    EXPECT_EQ(c.Picture(kWhite), "##..##..");
    EXPECT_EQ(c.At(2, 0), bkMode == OPAQUE ? kBlack : RGB(0, 0, 255));
    DeleteObject(pen);
  }
}

TEST(GdiDraw, PixelsFillsAndTheClip) {
  Canvas c(4, 2, kBlack);
  EXPECT_EQ(SetPixel(c.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.dc, -1, 0, kWhite), CLR_INVALID);

  IntersectClipRect(c.dc, 1, 0, 3, 2);
  RECT all{0, 0, 4, 2};
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(c.Picture(kWhite), ".##.|.##.");
  // The clip governs reading too: this pixel exists, but lies outside the clip.
  EXPECT_EQ(GetPixel(c.dc, 0, 0), CLR_INVALID) << "clipped away";
  // Removes the clip, so that the inversion reaches all four columns.
  SelectClipRgn(c.dc, nullptr);
  InvertRect(c.dc, &all);
  EXPECT_EQ(c.Picture(kWhite), "#..#|#..#");

  Canvas mono(2, 1, 0, true);
  // A monochrome bitmap stores black or white, and SetPixel returns the colour stored rather than
  // the one asked for.
  EXPECT_EQ(SetPixel(mono.dc, 0, 0, RGB(200, 200, 200)), kWhite);
  EXPECT_EQ(SetPixel(mono.dc, 1, 0, RGB(100, 100, 100)), kBlack);
}

TEST(GdiDraw, HatchBrushDrawsLinesOverTheBackground) {
  Canvas c(8, 8, kBlack);
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, kWhite);
  SetBkColor(c.dc, RGB(0, 0, 255));
  RECT r{0, 0, 8, 8};
  // Pixels between the hatch lines take the DC's background colour, blue here.
  FillRect(c.dc, &r, hatch);
  int lines = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      COLORREF v = c.At(x, y);
      EXPECT_TRUE(v == kWhite || v == RGB(0, 0, 255));
      if (v == kWhite) {
        ++lines;
        // Skips the left column and bottom row, whose lower-left neighbour would lie off the
        // canvas.
        if (x > 0 && y < 7) {
          EXPECT_EQ(c.At(x - 1, y + 1), kWhite) << "rises left to right";
        }
      }
    }
  // Counts white pixels: a diagonal repeating every 8 pixels puts one in each of the 8 rows.
  EXPECT_EQ(lines, 8);
  DeleteObject(hatch);
}

}  // namespace
