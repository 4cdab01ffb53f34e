// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi_test_util.h"

using gditest::Canvas;

namespace {

// Checks BitBlt, StretchBlt and PatBlt on bitmaps a few pixels in size. A test builds canvases,
// sets DC state such as colours, clip or origins, blits, and then reads the bitmap directly, so
// the mapping and clip under test cannot distort the reading. DC state counts at the moment of the
// blit and so has to be set first. Several tests run a table of cases, and the case name is
// printed when one fails.
struct RopCase {
  const char* name;
  DWORD rop;
  COLORREF src, dst, expected;
};

TEST(GdiBlit, RasterOperationsCombineSourcePatternAndDestination) {
  // The operations work bit by bit on each channel. For red, F0 and CC give C0 with AND, FC with
  // OR and 3C with XOR.
  const COLORREF s = RGB(0xF0, 0x0F, 0xAA), d = RGB(0xCC, 0x33, 0x0F);
  const COLORREF brush = RGB(0x12, 0x34, 0x56);
  const RopCase cases[] = {
      {"SRCCOPY", SRCCOPY, s, d, s},
      {"SRCAND", SRCAND, s, d, RGB(0xC0, 0x03, 0x0A)},
      {"SRCPAINT", SRCPAINT, s, d, RGB(0xFC, 0x3F, 0xAF)},
      {"SRCINVERT", SRCINVERT, s, d, RGB(0x3C, 0x3C, 0xA5)},
      {"NOTSRCCOPY", NOTSRCCOPY, s, d, RGB(0x0F, 0xF0, 0x55)},
      {"DSTINVERT", DSTINVERT, s, d, RGB(0x33, 0xCC, 0xF0)},
      {"PATCOPY", PATCOPY, s, d, brush},
      {"BLACKNESS", BLACKNESS, s, d, RGB(0, 0, 0)},
      {"WHITENESS", WHITENESS, s, d, RGB(255, 255, 255)},
  };
  HBRUSH b = CreateSolidBrush(brush);
  for (const RopCase& c : cases) {
    Canvas src(1, 1, c.src), dst(1, 1, c.dst);
    // Selected for every case, though only PATCOPY should show it; the other results prove that
    // they ignore the brush.
    HGDIOBJ oldBrush = SelectObject(dst.dc, b);
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop)) << c.name;
    EXPECT_EQ(dst.At(0, 0), c.expected) << c.name;
    // One brush serves all cases, so it leaves each DC here and is selected nowhere when it is
    // deleted after the loop.
    SelectObject(dst.dc, oldBrush);
  }
  DeleteObject(b);
}

TEST(GdiBlit, ColourToMonoMarksTheSourceBackgroundColour) {
  Canvas src(3, 1, RGB(10, 20, 30));
  SetPixel(src.dc, 1, 0, RGB(255, 0, 255));
  Canvas mask(3, 1, 0, true);
  // Going to monochrome, source pixels equal to the source DC's background colour become 1 and all
  // others 0. Only the middle pixel matches, hence ".#.".
  SetBkColor(src.dc, RGB(255, 0, 255));
  BitBlt(mask.dc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mask.Picture(RGB(255, 255, 255)), ".#.");
}

TEST(GdiBlit, MonoToColourUsesTheDestinationTextAndBackgroundColours) {
  Canvas mask(2, 1, 0, true);
  // Pixel 0 stays 0 and will take the text colour; pixel 1 becomes 1 and will take the background
  // colour.
  SetPixel(mask.dc, 1, 0, RGB(255, 255, 255));
  Canvas dst(2, 1, RGB(1, 2, 3));
  SetTextColor(dst.dc, RGB(200, 0, 0));
  SetBkColor(dst.dc, RGB(0, 0, 200));
  SetTextColor(mask.dc, RGB(9, 9, 9));  // the source DC's colours play no part
  BitBlt(dst.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), RGB(200, 0, 0));
  EXPECT_EQ(dst.At(1, 0), RGB(0, 0, 200));
}

// The transparency recipe: the mask ANDed in with default colours, then the blackened image
// ORed in, leaves the background wherever the image had the transparent colour.
TEST(GdiBlit, MaskAndPaintComposeATransparentImage) {
  const COLORREF key = RGB(0, 255, 0), bg = RGB(192, 192, 192), fg = RGB(200, 10, 10);
  Canvas image(3, 1, key);
  SetPixel(image.dc, 1, 0, fg);
  Canvas mask(3, 1, 0, true);
  SetBkColor(image.dc, key);
  // The mask is now 1, 0, 1: set where the image has the key colour.
  BitBlt(mask.dc, 0, 0, 3, 1, image.dc, 0, 0, SRCCOPY);
  // These colours apply when the mask is expanded into the image: 1 turns black and 0 turns white.
  // The AND then blackens the key pixels and leaves fg alone. With the default colours it would do
  // the reverse.
  SetBkColor(image.dc, RGB(0, 0, 0));
  SetTextColor(image.dc, RGB(255, 255, 255));
  BitBlt(image.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND);
  Canvas work(3, 1, bg);
  // The work DC still has black text on a white background, so mask 1 keeps bg and mask 0 cuts a
  // black hole in the middle.
  BitBlt(work.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND);
  // OR with black changes nothing: the outer pixels stay bg, and the hole takes fg.
  BitBlt(work.dc, 0, 0, 3, 1, image.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(work.At(0, 0), bg);
  EXPECT_EQ(work.At(1, 0), fg);
  EXPECT_EQ(work.At(2, 0), bg);
}

TEST(GdiBlit, ClipsToBothBitmapsAndTheClipRectangle) {
  struct Case {
    const char* name;
    int x, y, sx, sy;
    RECT clip;  // empty = none
    const char* picture;
  };
  // The 2x2 source is cut without shifting what remains. At (-1, -1) only source pixel (1, 1)
  // survives and lands on (0, 0). With source x -1, destination column 0 has no source and stays
  // black, while column 1 gets source column 0.
  const Case cases[] = {
      {"inside", 1, 1, 0, 0, {}, "....|.##.|.##.|...."},
      {"past the destination", 3, 3, 0, 0, {}, "....|....|....|...#"},
      {"before the destination", -1, -1, 0, 0, {}, "#...|....|....|...."},
      {"source partly outside", 0, 0, -1, 0, {}, ".#..|.#..|....|...."},
      {"clip rectangle", 0, 0, 0, 0, {1, 0, 4, 1}, ".#..|....|....|...."},
  };
  for (const Case& c : cases) {
    Canvas src(2, 2, RGB(255, 0, 0));
    Canvas dst(4, 4, RGB(0, 0, 0));
    // A right edge of 0 stands for "no clip", so a clip case needs a positive right edge.
    if (c.clip.right > 0)
      IntersectClipRect(dst.dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    BitBlt(dst.dc, c.x, c.y, 2, 2, src.dc, c.sx, c.sy, SRCCOPY);
    EXPECT_EQ(dst.Picture(RGB(255, 0, 0)), c.picture) << c.name;
  }
}

TEST(GdiBlit, StretchIsNearestNeighbourAndMirrorsNegativeSizes) {
  Canvas src(2, 1, RGB(0, 0, 0));
  SetPixel(src.dc, 0, 0, RGB(255, 255, 255));
  struct Case {
    const char* name;
    int x, w;
    int sx, sw;
    const char* picture;
  };
  // The source index is rounded down: for 3 pixels from 2, i * 2 / 3 gives 0, 0, 1, hence two
  // white pixels. A negative size starts at the given pixel and runs left, so x 3 with width -4
  // covers 3, 2, 1, 0.
  const Case cases[] = {
      {"double", 0, 4, 0, 2, "##.."},
      {"triple width into 3 of 4", 0, 3, 0, 2, "##.."},
      {"mirrored destination", 3, -4, 0, 2, "..##"},
      {"mirrored source", 0, 4, 1, -2, "..##"},
      {"shrink picks the left of each pair", 0, 1, 0, 2, "#..."},
  };
  for (const Case& c : cases) {
    Canvas dst(4, 1, RGB(0, 0, 0));
    StretchBlt(dst.dc, c.x, 0, c.w, 1, src.dc, c.sx, 0, c.sw, 1, SRCCOPY);
    EXPECT_EQ(dst.Picture(RGB(255, 255, 255)), c.picture) << c.name;
  }
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmapReadsBeforeWriting) {
  Canvas c(4, 1, RGB(0, 0, 0));
  SetPixel(c.dc, 0, 0, RGB(1, 1, 1));
  SetPixel(c.dc, 1, 0, RGB(2, 2, 2));
  SetPixel(c.dc, 2, 0, RGB(3, 3, 3));
  // Copying in place from left to right would smear the first pixel over the other three, because
  // each write would hit the next read.
  BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.At(1, 0), RGB(1, 1, 1));
  EXPECT_EQ(c.At(2, 0), RGB(2, 2, 2));
  EXPECT_EQ(c.At(3, 0), RGB(3, 3, 3));
}

TEST(GdiBlit, OriginsAndAnisotropicExtentsMapLogicalToDevice) {
  Canvas src(1, 1, RGB(255, 255, 255));
  {
    Canvas dst(4, 4);
    SetWindowOrgEx(dst.dc, -1, 0, nullptr);  // logical 0 lands on device 1
    // Device is logical minus window origin plus viewport origin: x is 0 + 1 = 1 and y is 0 + 2 =
    // 2.
    SetViewportOrgEx(dst.dc, 0, 2, nullptr);
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.Picture(RGB(255, 255, 255)), "....|....|.#..|....");
  }
  {
    Canvas dst(4, 4);
    // Comes before the extents, which the default MM_TEXT mode ignores.
    SetMapMode(dst.dc, MM_ANISOTROPIC);
    SetWindowExtEx(dst.dc, 1, 1, nullptr);
    SetViewportExtEx(dst.dc, 2, 2, nullptr);  // one logical unit is two device pixels
    BitBlt(dst.dc, 1, 0, 1, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.Picture(RGB(255, 255, 255)), "..##|..##|....|....");
    RECT box;
    GetClipBox(dst.dc, &box);
    // The clip box comes back in logical units: 4 device pixels at 2 per unit make 2.
    EXPECT_EQ(box.right, 2);
    EXPECT_EQ(box.bottom, 2);
  }
}

TEST(GdiBlit, PatBltUsesTheBrushAndSkipsTheNullBrush) {
  Canvas dst(2, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dst.dc, GetStockObject(NULL_BRUSH));
  PatBlt(dst.dc, 0, 0, 2, 1, PATCOPY);
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 0));
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  PatBlt(dst.dc, 1, 0, 1, 1, PATCOPY);
  EXPECT_EQ(dst.Picture(RGB(255, 255, 255)), ".#");
  // DSTINVERT needs no brush: it flips both pixels although the white brush is selected.
  PatBlt(dst.dc, 0, 0, 2, 1, DSTINVERT);
  EXPECT_EQ(dst.Picture(RGB(255, 255, 255)), "#.");
  SelectObject(dst.dc, old);
}

}  // namespace
