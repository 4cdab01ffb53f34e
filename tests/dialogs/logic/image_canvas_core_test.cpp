// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/logic/image_canvas_core.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/dib.h"
#include "platform/gdi_test_util.h"
#include "support/dib8_builder.h"

namespace {

// Entry i of the test table: a colour no system colour shares.
RGBQUAD Entry(int i) {
  return RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(7), 0};
}
COLORREF EntryColor(int i) {
  return RGB(7, 255 - i, i);
}

// The canvas without its window: records what it asks of the window half.
class TestCanvas : public CImageCanvasCore {
 public:
  // An image whose pixel (x, y) has index (x + y) % 4, in a client of cx x cy.
  TestCanvas(int w, int h, int cx, int cy)
      : m_hImage(testsupport::Make8BitDib(
            w, h, Entry, [](int x, int y) { return static_cast<BYTE>((x + y) % 4); })) {
    m_hPalette = CreateDIBPalette(m_hImage);
    SetSource(FALSE, m_hImage, m_hPalette, w, h, cx, cy);
  }
  // Takes the image.
  TestCanvas(HDIB image, int w, int h) : m_hImage(image), m_hPalette(CreateDIBPalette(image)) {
    SetSource(FALSE, m_hImage, m_hPalette, w, h, w, h);
  }
  ~TestCanvas() override {
    GlobalFree(m_hImage);
    DeleteObject(m_hPalette);
  }

  std::vector<BOOL> redraws;  // the erase flag of every redraw
  std::vector<POINT> scrolls;
  int barUpdates = 0;

 protected:
  void UpdateScrollBars() override {
    ++barUpdates;
    ComputeScrollBars(kBar, kBar);
  }
  void RedrawImage(BOOL bErase) override { redraws.push_back(bErase); }
  void OnScrolled(int, int dx, int dy, int) override { scrolls.push_back(POINT{dx, dy}); }

 public:
  static constexpr int kBar = 16;

 private:
  HDIB m_hImage;
  HPALETTE m_hPalette;
};

TEST(CanvasZoom, LadderBothWays) {
  const std::vector<int> in{20, 40, 60, 80, 100, 200, 300, 400};
  for (std::size_t i = 0; i + 1 < in.size(); ++i) {
    EXPECT_EQ(CanvasZoomInStep(in[i]), in[i + 1]) << "in from " << in[i];
    EXPECT_EQ(CanvasZoomOutStep(in[i + 1]), in[i]) << "out from " << in[i + 1];
  }
  EXPECT_EQ(CanvasZoomOutStep(20), 20);

  TestCanvas c(10, 10, 100, 100);
  std::vector<int> seen;
  while (c.ZoomOut()) seen.push_back(c.m_nZoom);
  EXPECT_EQ(seen, (std::vector<int>{80, 60, 40, 20}));
  EXPECT_FALSE(c.ZoomOut());
  seen.clear();
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(c.ZoomIn());
    seen.push_back(c.m_nZoom);
  }
  EXPECT_EQ(seen, (std::vector<int>{40, 60, 80, 100, 200, 300}));
  EXPECT_TRUE(c.ZoomActual());
  EXPECT_FALSE(c.ZoomActual());

  // No top to the ladder, short of sizes that would not fit the arithmetic.
  TestCanvas wide(60000, 1, 100, 100);
  wide.m_nZoom = 1789600;
  EXPECT_FALSE(wide.ZoomIn());
  EXPECT_EQ(wide.m_nZoom, 1789600);
  wide.m_nZoom = 1700000;
  EXPECT_TRUE(wide.ZoomIn());
  // Zooming in draws straight; every step down goes through the erase buffer.
  EXPECT_EQ(c.redraws, (std::vector<BOOL>{TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE,
                                          FALSE, TRUE}));
}

TEST(CanvasZoom, ScrollPositionFollowsInProportion) {
  struct Case {
    int w, h, zoom;
    POINT scroll;
    bool in;  // zoom in, else out
    int wantZoom;
    POINT want;
  };
  const Case cases[] = {
      {400, 300, 200, {100, 50}, false, 100, {50, 25}},
      {400, 300, 100, {50, 25}, true, 200, {100, 50}},
      // Limited by the new maxima: at zoom 100 a 250 x 200 image in 200 x 150 scrolls 66 x 66.
      {250, 200, 200, {300, 250}, false, 100, {66, 66}},
      // A picture smaller than the client never scrolls.
      {50, 40, 200, {0, 0}, true, 300, {0, 0}},
      {50, 40, 100, {0, 0}, false, 80, {0, 0}},
  };
  for (const Case& k : cases) {
    TestCanvas c(k.w, k.h, 200, 150);
    c.m_nZoom = k.zoom;
    c.ComputeScrollBars(TestCanvas::kBar, TestCanvas::kBar);
    c.m_nScrollX = k.scroll.x;
    c.m_nScrollY = k.scroll.y;
    EXPECT_TRUE(k.in ? c.ZoomIn() : c.ZoomOut());
    EXPECT_EQ(c.m_nZoom, k.wantZoom);
    EXPECT_EQ(c.m_nScrollX, k.want.x) << k.w << "x" << k.h << " from zoom " << k.zoom;
    EXPECT_EQ(c.m_nScrollY, k.want.y) << k.w << "x" << k.h << " from zoom " << k.zoom;
  }
}

TEST(CanvasScroll, LineAndPageSteps) {
  struct Case {
    int code, pos, thumb, want;
  };
  // Page 100, maximum 150.
  const Case cases[] = {
      {SB_LINEDOWN, 0, 0, 10},      {SB_LINEDOWN, 145, 0, 150}, {SB_LINEUP, 25, 0, 15},
      {SB_LINEUP, 5, 0, 0},         {SB_PAGEDOWN, 0, 0, 90},    {SB_PAGEDOWN, 100, 0, 150},
      {SB_PAGEUP, 120, 0, 30},      {SB_PAGEUP, 50, 0, 0},      {SB_THUMBTRACK, 10, 77, 77},
      {SB_THUMBPOSITION, 10, 3, 3}, {SB_TOP, 40, 0, 40},        {SB_ENDSCROLL, 40, 0, 40},
  };
  for (const Case& k : cases)
    EXPECT_EQ(CanvasScrollStep(k.code, k.pos, k.thumb, 100, 150), k.want)
        << "code " << k.code << " from " << k.pos;

  TestCanvas c(400, 300, 200, 150);
  EXPECT_TRUE(c.Scroll(SB_HORZ, SB_LINEDOWN, 0));
  EXPECT_TRUE(c.Scroll(SB_VERT, SB_PAGEDOWN, 0));
  EXPECT_TRUE(c.Scroll(SB_HORZ, SB_LINEUP, 0));
  EXPECT_FALSE(c.Scroll(SB_HORZ, SB_LINEUP, 0));
  EXPECT_EQ(c.m_nScrollX, 0);
  EXPECT_EQ(c.m_nScrollY, c.m_cyPage - 10);
  ASSERT_EQ(c.scrolls.size(), 3u);
  EXPECT_EQ(c.scrolls[0].x, -10);
  EXPECT_EQ(c.scrolls[1].y, -(c.m_cyPage - 10));
  EXPECT_EQ(c.scrolls[2].x, 10);
}

TEST(CanvasScroll, BarsAndPages) {
  struct Case {
    int w, h;
    BOOL horz, vert;
    int cxPage, cyPage;
  };
  // Client 200 x 150, bars 16 thick.
  const Case cases[] = {
      {100, 100, FALSE, FALSE, 200, 150},
      {300, 100, TRUE, FALSE, 200, 134},
      {100, 200, FALSE, TRUE, 184, 150},
      {300, 200, TRUE, TRUE, 184, 134},
      {200, 100, TRUE, FALSE, 200, 134},  // as wide as the client: the bar shows
      {190, 140, FALSE, FALSE, 200, 150},
      {190, 200, TRUE, TRUE, 184, 134},  // the vertical bar's room brings the horizontal one
  };
  for (const Case& k : cases) {
    TestCanvas c(k.w, k.h, 200, 150);
    const CANVASBARS bars = c.ComputeScrollBars(16, 16);
    EXPECT_EQ(bars.bHorz, k.horz) << k.w << "x" << k.h;
    EXPECT_EQ(bars.bVert, k.vert) << k.w << "x" << k.h;
    EXPECT_EQ(c.m_cxPage, k.cxPage) << k.w << "x" << k.h;
    EXPECT_EQ(c.m_cyPage, k.cyPage) << k.w << "x" << k.h;
    EXPECT_EQ(c.m_nMaxScrollX, k.w - k.cxPage);
    EXPECT_EQ(c.m_nMaxScrollY, k.h - k.cyPage);
  }
}

TEST(CanvasHitTest, CentredImageAndOutsideClicks) {
  TestCanvas c(100, 100, 200, 150);
  const RECT rc = c.PlaceImage();
  EXPECT_EQ(rc.left, 50);
  EXPECT_EQ(rc.top, 25);
  EXPECT_EQ(rc.right, 150);
  EXPECT_EQ(rc.bottom, 125);
  EXPECT_FALSE(c.IsOnImage(POINT{49, 60}));
  EXPECT_EQ(c.HitTestPixel(49, 60), -1);
  EXPECT_TRUE(c.IsOnImage(POINT{50, 25}));
  EXPECT_EQ(c.HitTestPixel(50, 25), 0);
  EXPECT_EQ(c.HitTestPixel(53, 25), 3);
  EXPECT_EQ(c.HitTestPixel(150, 60), -1);

  // At zoom 200 a point one pixel before the image must not round onto its first column.
  c.m_nZoom = 200;
  c.ComputeScrollBars(16, 16);
  c.PlaceImage();
  EXPECT_EQ(c.HitTestPixel(-1, 5), -1);
  EXPECT_EQ(c.HitTestPixel(3, 0), 1);  // (1, 0)
  c.m_nScrollX = 20;
  c.m_nScrollY = 10;
  EXPECT_EQ(c.HitTestPixel(0, 0), (10 + 5) % 4);  // image (10, 5)
  EXPECT_TRUE(c.IsOnImage(POINT{0, 0}));
}

// A w x 2 image of the given depth (4, or 8 with RLE8) whose pixel (x, y) has index
// (x + 3 y) % 16.
HDIB MakeDeepImage(int bits, bool rle, int w) {
  std::vector<BYTE> rows;
  const int stride = bits == 4 ? ((w + 1) / 2 + 3) & ~3 : (w + 3) & ~3;
  for (int stored = 0; stored < 2; ++stored) {
    const int y = 1 - stored;  // bottom row first
    std::vector<BYTE> row(static_cast<std::size_t>(stride));
    for (int x = 0; x < w; ++x) {
      const BYTE v = static_cast<BYTE>((x + 3 * y) % 16);
      if (bits == 4)
        row[x / 2] |= x % 2 == 0 ? BYTE(v << 4) : v;
      else
        row[x] = v;
    }
    if (rle) {
      // Literal pixels as runs of one, then the end of the line.
      for (int x = 0; x < w; ++x) rows.insert(rows.end(), {1, row[x]});
      rows.insert(rows.end(), {0, 0});
    } else {
      rows.insert(rows.end(), row.begin(), row.end());
    }
  }
  if (rle) rows.insert(rows.end(), {0, 1});
  const std::size_t bytes = sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD) + rows.size();
  HDIB dib = GlobalAlloc(GHND, bytes);
  CGlobalLock lock(dib);
  auto* bi = lock.as<BITMAPINFOHEADER>();
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = w;
  bi->biHeight = 2;
  bi->biPlanes = 1;
  bi->biBitCount = static_cast<WORD>(bits);
  bi->biCompression = rle ? BI_RLE8 : BI_RGB;
  bi->biSizeImage = static_cast<DWORD>(rows.size());
  bi->biClrUsed = 16;
  auto* table = reinterpret_cast<RGBQUAD*>(bi + 1);
  for (int i = 0; i < 16; ++i) table[i] = Entry(i);
  std::copy(rows.begin(), rows.end(), reinterpret_cast<BYTE*>(table + 16));
  return dib;
}

TEST(CanvasHitTest, FourBitAndRunLengthImagesGiveTheirIndices) {
  for (const auto& [bits, rle] : {std::pair{4, false}, std::pair{8, true}}) {
    TestCanvas c(MakeDeepImage(bits, rle, 5), 5, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(c.HitTestPixel(x, y), (x + 3 * y) % 16) << bits << " bits at " << x << "," << y;
  }
}

TEST(CanvasDraw, StraightAndErasedPictures) {
  TestCanvas c(4, 2, 10, 6);
  gditest::Canvas out(10, 6, RGB(1, 2, 3));
  c.DrawImage(out.dc, FALSE);
  // Placed at (3, 2); straight drawing leaves the rest alone.
  EXPECT_EQ(out.At(3, 2), EntryColor(0));
  EXPECT_EQ(out.At(6, 3), EntryColor(0));  // (3 + 1) % 4
  EXPECT_EQ(out.At(4, 2), EntryColor(1));
  EXPECT_EQ(out.At(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(out.At(7, 2), RGB(1, 2, 3));

  c.DrawImage(out.dc, TRUE);
  EXPECT_EQ(out.At(0, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(out.At(9, 5), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(out.At(5, 2), EntryColor(2));

  // Zoom 300, scrolled: the buffer covers the window only, and the picture still lands right.
  c.m_nZoom = 300;
  c.ComputeScrollBars(0, 0);
  c.m_nScrollX = 2;
  c.m_nScrollY = 1;
  out.Fill(RGB(1, 2, 3));
  c.DrawImage(out.dc, TRUE);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(out.At(x, y), EntryColor(((x + 2) / 3 + (y + 1) / 3) % 4)) << x << "," << y;
  EXPECT_EQ(out.At(0, 5), GetSysColor(COLOR_BTNFACE));  // below the 6-pixel-high picture
  POINT org{};
  GetWindowOrgEx(out.dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(org.y, 0);
}

TEST(CanvasDraw, ShowIndexPaintsOnlyThatIndex) {
  TestCanvas c(4, 2, 4, 2);
  gditest::Canvas out(4, 2);
  c.DrawImage(out.dc, FALSE);
  c.ShowIndex(out.dc, 1);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const int index = (x + y) % 4;
      EXPECT_EQ(out.At(x, y), index == 1 ? face : EntryColor(index)) << x << "," << y;
    }
  // The image itself keeps its colours.
  c.DrawImage(out.dc, FALSE);
  EXPECT_EQ(out.At(1, 0), EntryColor(1));
}

}  // namespace
