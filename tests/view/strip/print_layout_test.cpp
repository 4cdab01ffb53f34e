// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "strip_fixture.h"
#include "view/strip/print_layout.h"

using stripfixture::AddBlankFrames;
using stripfixture::EntryColor;
using stripfixture::MakeFrame;
using stripfixture::TestStrip;

namespace {

struct LayoutCase {
  int pageW, pageH, W, H, n;
  int cols, rows, across, down;
};

TEST(PrintLayout, GridAndPageCount) {
  const LayoutCase cases[] = {
      // 6 × 110 = 660 ≤ 680 < 770; 8 × 110 = 880 ≤ 930 < 990; 4 rows of frames: one page.
      {700, 1000, 100, 80, 20, 6, 8, 1, 1},
      {700, 1000, 100, 80, 0, 1, 8, 1, 1},     // no frames: one page, the title only
      {700, 1000, 100, 80, 3, 3, 8, 1, 1},     // fewer frames than fit across
      {700, 1000, 100, 80, 49, 6, 8, 1, 2},    // 9 rows of frames on pages of 8
      {700, 1000, 680, 80, 2, 1, 8, 1, 1},     // exactly the usable width: still one across
      {700, 1000, 681, 80, 2, 1, 8, 2, 1},     // one unit wider: a second page across
      {700, 1000, 1500, 80, 10, 1, 8, 3, 2},   // 1500 / 680 + 1 = 3 slices, 10 rows on 2 pages
      {700, 1000, 100, 900, 3, 3, 1, 1, 1},    // 930 ≥ 930: one row just fits a page
      {700, 1000, 100, 901, 3, 3, 1, 1, 2},    // one unit taller: the row takes two pages down
      {700, 1000, 100, 2000, 7, 6, 1, 1, 6},   // 2030 / 930 → 3 slices for each of 2 rows
      {700, 1000, 1500, 2000, 2, 1, 1, 3, 6},  // wide and tall: 3 across, 3 down per row
  };
  for (const LayoutCase& c : cases) {
    const PRINTLAYOUT l = ComputePrintLayout(c.pageW, c.pageH, c.W, c.H, c.n);
    SCOPED_TRACE(testing::Message() << c.pageW << "x" << c.pageH << " canvas " << c.W << "x" << c.H
                                    << " frames " << c.n);
    EXPECT_EQ(l.nCols, c.cols);
    EXPECT_EQ(l.nRows, c.rows);
    EXPECT_EQ(l.nPagesAcross, c.across);
    EXPECT_EQ(l.nPagesDown, c.down);
    EXPECT_EQ(PrintPageCount(l), c.across * c.down);
  }
}

TEST(PrintLayout, ReduceRatio) {
  const struct {
    int a, b, ra, rb;
  } cases[] = {{96, 600, 4, 25},   {96, 96, 1, 1}, {0, 600, 0, 600},
               {-96, 600, -4, 25}, {96, 0, 1, 0},  {7, 13, 7, 13}};
  for (const auto& c : cases) {
    int a = c.a, b = c.b;
    ReduceRatio(a, b);
    EXPECT_EQ(a, c.ra) << c.a << ":" << c.b;
    EXPECT_EQ(b, c.rb) << c.a << ":" << c.b;
  }
}

// A printer that records what reaches the page: labels and frame images that land on it whole.
class RecordingPrinter : public IDrawingSurface {
 public:
  RecordingPrinter(int w, int h, int dpi) : m_w(w), m_h(h), m_dpi(dpi) {}
  int DeviceCaps(int index) const override {
    switch (index) {
      case HORZRES:
      case PHYSICALWIDTH:
        return m_w;
      case VERTRES:
      case PHYSICALHEIGHT:
        return m_h;
      case LOGPIXELSX:
      case LOGPIXELSY:
        return m_dpi;
      default:
        return 0;
    }
  }
  void FillRect(const RECT&, COLORREF, const RECT&) override {}
  void Line(POINT, POINT, COLORREF, int, const RECT&) override {}
  void DrawBitmap(const RECT& dst, const BitmapObject&, const RECT&, const RECT& clip) override {
    if (Within(dst, clip)) ++images;
  }
  int DrawText(const TextRequest& r) override {
    const std::string text(r.text);
    if (text != "walk.gif") drawn.push_back({text, r.rect, r.clip});
    if (text.rfind("frame", 0) == 0 && Within(r.rect, r.clip)) ++labels[text];
    if (text.rfind("frame", 0) != 0) titles.push_back(text);
    return 10;
  }
  struct Drawn {
    std::string text;
    RECT rect, clip;
  };
  int images = 0;
  std::vector<Drawn> drawn;  // every text but the titles
  std::map<std::string, int> labels;
  std::vector<std::string> titles;

 private:
  static bool Within(const RECT& r, const RECT& clip) {
    return r.left >= clip.left && r.top >= clip.top && r.right <= clip.right &&
           r.bottom <= clip.bottom;
  }
  int m_w, m_h, m_dpi;
};

// Prints every page of the strip's document as the print loop does, on pages of w × h device
// pixels, and returns the page count.
int PrintAll(TestStrip& strip, RecordingPrinter& printer, int w, int h) {
  HDC metrics = CreateSurfaceDC(&printer);
  int pw = 0, ph = 0;
  GetPrintableSheetSize(metrics, &pw, &ph);
  PRINTLAYOUT layout = ComputePrintLayout(pw, ph, strip.doc.m_nScreenWidth,
                                          strip.doc.m_nScreenHeight, strip.doc.GetFrameCount());
  layout.strTitle = "walk.gif";
  const int pages = PrintPageCount(layout);
  for (int p = 1; p <= pages; ++p) {
    SetMapMode(metrics, MM_TEXT);
    PreparePrinterDC(metrics);
    POINT corner{w, h};
    DPtoLP(metrics, &corner, 1);
    strip.PrintPage(metrics, layout, RECT{0, 0, corner.x, corner.y}, p);
  }

  DeleteDC(metrics);
  return pages;
}

TEST(PrintLayout, EveryFramePrintedOnceForPageHeightsAroundRowBoundaries) {
  constexpr int kW = 100, kH = 80, kFrames = 23;
  for (int dpi : {96, 192}) {
    for (int rows = 2; rows <= 4; ++rows) {
      // Heights where the old 50/70 split disagreed, and the boundaries on either side.
      for (int extra = 40; extra <= 80; ++extra) {
        const int logicalH = rows * (kH + 30) + extra;
        const int h = logicalH * dpi / 96, w = 700 * dpi / 96;
        TestStrip strip;
        strip.doc.m_nScreenWidth = kW;
        strip.doc.m_nScreenHeight = kH;
        for (int i = 0; i < kFrames; ++i)
          strip.doc.InsertFrame(i, MakeFrame(kW, kH, 0, 0, std::vector<BYTE>(kW * kH, 1)), FALSE, 0,
                                0);
        strip.Refresh();
        RecordingPrinter printer(w, h, dpi);
        const int pages = PrintAll(strip, printer, w, h);
        SCOPED_TRACE(testing::Message() << "dpi " << dpi << " page height " << logicalH);
        EXPECT_EQ(printer.images, kFrames);
        ASSERT_EQ(printer.labels.size(), static_cast<std::size_t>(kFrames));
        for (const auto& [label, count] : printer.labels) EXPECT_EQ(count, 1) << label;
        EXPECT_EQ(printer.titles.size(), static_cast<std::size_t>(pages));
      }
    }
  }
}

TEST(PrintLayout, NoFramesPrintsOnePageWithTheTitle) {
  TestStrip strip;
  AddBlankFrames(strip.doc, 100, 80, 0);
  strip.Refresh();
  RecordingPrinter printer(700, 1000, 96);
  EXPECT_EQ(PrintAll(strip, printer, 700, 1000), 1);
  EXPECT_EQ(printer.titles, std::vector<std::string>{"walk.gif"});
  EXPECT_TRUE(printer.labels.empty());
}

// Text measured at 7 units a character, as a renderer would measure it.
class SevenWideText : public ITextRenderer {
 public:
  SevenWideText() { SetTextRenderer(this); }
  ~SevenWideText() override { SetTextRenderer(nullptr); }
  int Draw(const TextRequest&) override { return 10; }
  SIZE Measure(const FontObject*, std::string_view t) override {
    return SIZE{static_cast<LONG>(t.size()) * 7, 10};
  }
};

TEST(PrintLayout, LabelsAreShortenedToTheirCellAndStayOnThePage) {
  struct Case {
    int canvasWidth;
    std::vector<std::string> labels;  // of frames 1 and 10, "" for none
  };
  // The cell is the frame's width and its gap of 10: "frame10" takes 49 units, "10" 14.
  const Case cases[] = {
      {60, {"frame1", "frame10"}},
      {6, {"1", "10"}},
      {1, {"1", ""}},
  };
  SevenWideText text;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "canvas width " << c.canvasWidth);
    TestStrip strip;
    AddBlankFrames(strip.doc, c.canvasWidth, 4, 10);
    strip.Refresh();
    RecordingPrinter printer(700, 1000, 96);
    PrintAll(strip, printer, 700, 1000);
    std::map<std::string, RECT> byText;
    for (const RecordingPrinter::Drawn& d : printer.drawn) {
      byText[d.text] = d.rect;
      EXPECT_LE(static_cast<LONG>(d.text.size()) * 7, d.rect.right - d.rect.left) << d.text;
      EXPECT_GE(d.rect.left, d.clip.left) << d.text << " starts outside the printable area";
      EXPECT_LE(d.rect.right, d.clip.right) << d.text;
    }
    EXPECT_EQ(byText.count(c.labels[0]), 1u) << c.labels[0];
    if (c.labels[1].empty())
      EXPECT_EQ(printer.drawn.size(), 9u) << "frame 10 gets no label";
    else
      EXPECT_EQ(byText.count(c.labels[1]), 1u) << c.labels[1];
  }
}

// A colour raster page of w × h, white like paper.
struct RasterPage {
  RasterPage(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~RasterPage() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
};

TEST(PrintLayout, CanvasLargerThanThePageSpreadsOverNeighbouringPages) {
  // Every pixel of a frame wider or taller than the page shows on one of the pages, at its
  // place on the sheet: pixel (x, y) lies at sheet (1 + x, 30 + y).
  const struct { int w, h; } canvases[] = {{1000, 4}, {4, 2000}, {1500, 1200}};
  for (const auto& c : canvases) {
    SCOPED_TRACE(testing::Message() << "canvas " << c.w << "x" << c.h);
    std::vector<BYTE> pixels(static_cast<std::size_t>(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        pixels[static_cast<std::size_t>(y) * c.w + x] = BYTE((x + 3 * y) % 200 + 1);
    TestStrip strip;
    strip.doc.m_nScreenWidth = c.w;
    strip.doc.m_nScreenHeight = c.h;
    strip.doc.InsertFrame(0, MakeFrame(c.w, c.h, 0, 0, pixels), FALSE, 0, 0);
    strip.Refresh();
    const PRINTLAYOUT layout = ComputePrintLayout(700, 1000, c.w, c.h, 1);
    ASSERT_GE(PrintPageCount(layout), 2);
    std::vector<bool> seen(pixels.size(), false);
    int wrong = 0;
    for (int p = 1; p <= PrintPageCount(layout); ++p) {
      RasterPage page(700, 1000);
      strip.PrintPage(page.dc, layout, RECT{0, 0, 700, 1000}, p);
      const PRINTSLICE s = ComputePrintSlice(layout, c.w, c.h, p);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          const POINT sheet{1 + x, 30 + y};
          const int px = sheet.x - s.ptWindowOrg.x, py = sheet.y - s.ptWindowOrg.y;
          if (px < 0 || px >= 700 || py < 0 || py >= 1000 || sheet.x < s.rcClip.left ||
              sheet.x >= s.rcClip.right || sheet.y < s.rcClip.top || sheet.y >= s.rcClip.bottom)
            continue;
          if (GetPixel(page.dc, px, py) != EntryColor((x + 3 * y) % 200 + 1)) ++wrong;
          seen[static_cast<std::size_t>(y) * c.w + x] = true;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
  }
}

TEST(PrintLayout, TransparentPixelsPrintWhiteWhateverTheViewShows) {
  TestStrip strip;
  strip.doc.m_nScreenWidth = 4;
  strip.doc.m_nScreenHeight = 1;
  CGifFrame* f = MakeFrame(4, 1, 0, 0, {5, 7, 5, 9});
  f->m_bTransparent = TRUE;
  f->m_nTransIndex = 5;
  strip.doc.InsertFrame(0, f, FALSE, 0, 0);
  strip.Refresh();
  strip.m_bShowTransparent = TRUE;
  RasterPage page(40, 10);
  HBRUSH grey = CreateSolidBrush(RGB(50, 50, 50));
  RECT all{0, 0, 40, 10};
  FillRect(page.dc, &all, grey);
  DeleteObject(grey);
  strip.PrintFrame(page.dc, 0, RECT{2, 2, 6, 3});
  const COLORREF want[] = {RGB(255, 255, 255), EntryColor(7), RGB(255, 255, 255), EntryColor(9)};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(page.dc, 2 + x, 2), want[x]) << x;
  // The border lies just outside the canvas-sized rectangle.
  EXPECT_EQ(GetPixel(page.dc, 1, 1), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(page.dc, 6, 3), GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace
