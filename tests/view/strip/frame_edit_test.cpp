// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/strip/frame_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "image/dib.h"
#include "platform/thread/thread_pool.h"
#include "view/strip/strip_fixture.h"

namespace {

using stripfixture::EntryColor;
using stripfixture::MakeFrame;

std::vector<BYTE> Filled(int n, BYTE v) {
  return std::vector<BYTE>(static_cast<std::size_t>(n), v);
}

// Index of pixel (x, y), y from the top.
int Pixel(const CGifFrame* f, int x, int y) {
  // GetDIBPixel takes the row before the column. A failed read gives -1, which no BYTE index can
  // equal, so it cannot pass for a pixel.
  BYTE v = 0;
  return GetDIBPixel(f->m_hDIB, y, x, &v) ? v : -1;
}

PALETTEENTRY Entry(COLORREF c) {
  return PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
}

// Reads the frame's logical palette. The image block carries its own colour table, read by
// TableColour, and an edit has to keep the two in step.
COLORREF PaletteColour(const CGifFrame* f, int i) {
  PALETTEENTRY pe{};
  GetPaletteEntries(f->m_hPalette, static_cast<UINT>(i), 1, &pe);
  return RGB(pe.peRed, pe.peGreen, pe.peBlue);
}

COLORREF TableColour(const CGifFrame* f, int i) {
  CGlobalLock lock(f->m_hDIB);
  // The colour table starts right after the BITMAPINFOHEADER. RGBQUAD stores blue first, so the
  // channels are picked by name; the index is not range checked.
  const auto* q = reinterpret_cast<const RGBQUAD*>(lock.as<BITMAPINFOHEADER>() + 1) + i;
  return RGB(q->rgbRed, q->rgbGreen, q->rgbBlue);
}

// Install returns the image blocks it replaced, and from then on the caller has to free them.
void FreeAll(const std::vector<HDIB>& blocks) {
  for (HDIB h : blocks) GlobalFree(h);
}

TEST(FrameTransform, RotationSwapsTheSizeAtTheSameOffsets) {
  CGifViewerDoc doc;
  doc.InsertFrame(0, MakeFrame(30, 20, 4, 5, Filled(600, 1)), FALSE, 40, 40);
  const int sel[] = {0};
  // Both steps work on the same frame: the quarter turn makes 30 × 20 into 20 × 30, and the half
  // turn then keeps that size.
  for (auto [angle, w, h] : {std::tuple{90, 20, 30}, std::tuple{180, 20, 30}}) {
    CPreparedImages p = PrepareTransform(doc, sel, FrameTransform{angle, 0});
    ASSERT_EQ(p.Indices(), std::vector<int>{0});
    FreeAll(p.Install(doc));
    const CGifFrame* f = doc.GetFrame(0);
    EXPECT_EQ(f->m_nWidth, w) << angle;
    EXPECT_EQ(f->m_nHeight, h) << angle;
    EXPECT_EQ(f->m_nLeft, 4);
    EXPECT_EQ(f->m_nTop, 5);
  }
}

// Finding pixels again by colour would turn 7 into 2, since both entries look the same. Counting
// the sevens catches that even where the picture would look right.
TEST(FrameTransform, ATransparentIndexThatRepeatsALowerEntrySurvives) {
  // Index 7 has the colour of entry 2; its pixels form the top row of a 3 × 2 image.
  const int sel[] = {0};
  struct Case {
    FrameTransform t;
    int x, y;  // a pixel that must hold index 7 afterwards
  };
  // Rotate 90: the top row becomes the right column; flipped upside down it is the bottom row.
  const Case cases[] = {{{90, 0}, 1, 0}, {{0, 0}, 0, 1}, {{0, 1}, 2, 0}};
  // A new document for each case, because Install replaces the frame's image.
  for (const Case& c : cases) {
    CGifViewerDoc one;
    one.InsertFrame(0, MakeFrame(3, 2, 0, 0, {7, 7, 7, 2, 1, 2}, {{7, EntryColor(2)}}), FALSE, 3,
                    2);
    CPreparedImages p = PrepareTransform(one, sel, c.t);
    FreeAll(p.Install(one));
    const CGifFrame* g = one.GetFrame(0);
    int sevens = 0;
    for (int y = 0; y < g->m_nHeight; ++y)
      for (int x = 0; x < g->m_nWidth; ++x) sevens += Pixel(g, x, y) == 7;
    EXPECT_EQ(sevens, 3) << c.t.nAngle << "/" << c.t.nFlipMode;
    // In the third case the mirror swaps left and right only, so the top row stays on top and (2,
    // 0) still holds 7.
    EXPECT_EQ(Pixel(g, c.x, c.y), 7) << c.t.nAngle << "/" << c.t.nFlipMode;
    EXPECT_EQ(TableColour(g, 7), EntryColor(2)) << "the table stays as it was";
  }
}

TEST(FrameTransform, StopsAtTheFirstFrameWhoseImageCannotBeUsedAndChangesNothingYet) {
  CGifViewerDoc doc;
  for (int i = 0; i < 3; ++i) doc.InsertFrame(i, MakeFrame(2, 1, 0, 0, {1, 2}), FALSE, 2, 1);
  // Frame 1 holds a block that is no image.
  CGifFrame* bad = doc.GetFrame(1);
  // SetImage hands back the block it replaces, which is freed here. GHND zeroes the new one, so
  // its header describes no image.
  GlobalFree(bad->SetImage(GlobalAlloc(GHND, 40)));
  const HDIB before0 = doc.GetFrame(0)->m_hDIB;
  // Cleared after the setup so that the check below speaks for PrepareTransform alone.
  doc.SetModifiedFlag(FALSE);
  const int sel[] = {0, 1, 2};
  CPreparedImages p = PrepareTransform(doc, sel, FrameTransform{0, 1});
  EXPECT_EQ(p.Indices(), std::vector<int>{0});
  EXPECT_EQ(doc.GetFrame(0)->m_hDIB, before0);
  EXPECT_FALSE(doc.IsModified());
  std::vector<HDIB> old = p.Install(doc);
  ASSERT_EQ(old, std::vector<HDIB>{before0});
  // The mirror turns the row 1, 2 into 2, 1.
  EXPECT_EQ(Pixel(doc.GetFrame(0), 0, 0), 2);
  EXPECT_EQ(Pixel(doc.GetFrame(2), 0, 0), 1) << "frames after the failure stay";
  FreeAll(old);
}

// Made on the pool: the same images in selection order for any thread count, the progress
// counts every frame, and a stop part way leaves nothing prepared (and nothing leaked).
TEST(FrameTransform, ManyFramesAlikeForAnyThreadCountAndStoppable) {
  CGifViewerDoc doc;
  constexpr int kFrames = 120;
  for (int i = 0; i < kFrames; ++i) {
    std::vector<BYTE> px(12);
    // Frame i starts at i * 7 % 251, which differs for all 120 frames, so images delivered in the
    // wrong order cannot compare equal.
    for (std::size_t k = 0; k < px.size(); ++k) px[k] = static_cast<BYTE>((i * 7 + k) % 251);
    doc.InsertFrame(i, MakeFrame(4, 3, 0, 0, px), FALSE, 4, 3);
  }
  std::vector<int> sel;
  // Gives 119, 117, ... 1, which is 60 frames; results sorted by index or by completion would show
  // up.
  for (int i = kFrames - 1; i >= 0; i -= 2) sel.push_back(i);  // descending, every other
  auto pixels = [](HDIB h) {
    CGlobalLock lock(h);
    const auto* b = lock.as<BYTE>();
    // Compares the whole block, so header, colour table and row padding must match too.
    return std::vector<BYTE>(b, b + GlobalSize(h));
  };
  std::vector<std::vector<BYTE>> first;
  for (int threads : {1, 8}) {
    SetThreadCount(threads);
    std::int64_t last = 0, total = 0;
    CPreparedImages p =
        PrepareTransform(doc, sel, FrameTransform{90, 0},
                         [&](std::int64_t d, std::int64_t t) { last = d, total = t; });
    ASSERT_EQ(p.Indices().size(), sel.size()) << threads;
    EXPECT_EQ(last, static_cast<std::int64_t>(sel.size()));
    EXPECT_EQ(total, static_cast<std::int64_t>(sel.size()));
    std::vector<std::vector<BYTE>> got;
    for (std::size_t k = 0; k < p.m_items.size(); ++k) {
      EXPECT_EQ(p.m_items[k].nIndex, sel[k]);
      got.push_back(pixels(p.m_items[k].hDIB));
    }
    // The run with one thread becomes the reference for the run with eight.
    if (first.empty()) first = got;
    EXPECT_EQ(got, first) << threads;
  }
  std::stop_source stop;
  int reports = 0;
  CPreparedImages stopped = PrepareTransform(
      doc, sel, FrameTransform{0, 1},
      [&](std::int64_t, std::int64_t) {
        // The stop is requested from inside the fifth progress report, while the preparation is
        // under way.
        if (++reports == 5) stop.request_stop();
      },
      stop.get_token());
  EXPECT_TRUE(stopped.Empty());
  // Ends the setting of eight threads made in the loop, so that it does not carry over into later
  // tests.
  SetThreadCount(0);
}

TEST(PaletteChanges, CarriedByColourToEveryFrameThatHoldsIt) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
  CGifViewerDoc doc;
  // Frame 0 holds red at 5, frame 1 has no red, frame 2 holds red at 9 and blue nowhere.
  doc.InsertFrame(0, MakeFrame(2, 1, 0, 0, {5, 6}, {{5, red}, {6, blue}}), FALSE, 2, 1);
  doc.InsertFrame(1, MakeFrame(2, 1, 0, 0, {5, 6}), FALSE, 2, 1);
  doc.InsertFrame(2, MakeFrame(2, 1, 0, 0, {9, 5}, {{9, red}}), FALSE, 2, 1);
  const HDIB untouched = doc.GetFrame(1)->m_hDIB;
  // Each change holds an index, the old colour and the new one. The two meet in red: the red that
  // the second writes at entry 6 must not be turned green by the first.
  PALETTECHANGE toGreen{5, Entry(red), Entry(green)}, toRed{6, Entry(blue), Entry(red)};
  const PALETTECHANGE* const changes[] = {&toGreen, &toRed};
  const int sel[] = {0, 1, 2};
  CPreparedImages p = PreparePaletteChanges(doc, sel, changes);
  // Frame 1 has no red, so nothing is prepared for it, but the walk goes on to frame 2.
  ASSERT_EQ(p.Indices(), (std::vector<int>{0, 2}));
  FreeAll(p.Install(doc));

  const CGifFrame* f0 = doc.GetFrame(0);
  EXPECT_EQ(PaletteColour(f0, 5), green);
  EXPECT_EQ(PaletteColour(f0, 6), red);
  EXPECT_EQ(TableColour(f0, 5), green);
  EXPECT_EQ(Pixel(f0, 0, 0), 5) << "pixels keep their indices";
  EXPECT_EQ(doc.GetFrame(1)->m_hDIB, untouched);
  EXPECT_EQ(PaletteColour(doc.GetFrame(1), 5), EntryColor(5));
  // Frame 2: red at 9 became green; it lacks blue, so the second change stops there.
  const CGifFrame* f2 = doc.GetFrame(2);
  EXPECT_EQ(PaletteColour(f2, 9), green);
  EXPECT_EQ(TableColour(f2, 9), green);
  // Changes follow the colour and not the index: entry 6 here was never blue, so it keeps its
  // colour although the second change names index 6.
  EXPECT_EQ(PaletteColour(f2, 6), EntryColor(6));
  EXPECT_EQ(PaletteColour(f2, 5), EntryColor(5));

  EXPECT_TRUE(PreparePaletteChanges(doc, sel, {}).Empty());

  // A frame whose image cannot be used ends the walk: only the frames before it change.
  doc.InsertFrame(1, MakeFrame(2, 1, 0, 0, {5, 5}, {{5, green}}), FALSE, 2, 1);
  GlobalFree(doc.GetFrame(1)->SetImage(GlobalAlloc(GHND, 40)));
  PALETTECHANGE back{5, Entry(green), Entry(red)};
  const PALETTECHANGE* const undoGreen[] = {&back};
  const int all[] = {0, 1, 2, 3};
  // Frame 3 is the former frame 2 and now holds green at 9, so it would be listed if the walk went
  // past the unusable frame 1.
  EXPECT_EQ(PreparePaletteChanges(doc, all, undoGreen).Indices(), std::vector<int>{0});
}

TEST(TransparentPick, FollowsTheColourIntoEachFrameAndStopsWhereItIsMissing) {
  const COLORREF k = RGB(1, 2, 3);
  CGifViewerDoc doc;
  doc.InsertFrame(0, MakeFrame(1, 1, 0, 0, {0}, {{7, k}}), FALSE, 1, 1);
  doc.InsertFrame(1, MakeFrame(1, 1, 0, 0, {0}, {{12, k}}), FALSE, 1, 1);
  doc.InsertFrame(2, MakeFrame(1, 1, 0, 0, {0}, {{12, k}}), FALSE, 1, 1);
  doc.InsertFrame(3, MakeFrame(1, 1, 0, 0, {0}), FALSE, 1, 1);
  doc.InsertFrame(4, MakeFrame(1, 1, 0, 0, {0}, {{12, k}}), FALSE, 1, 1);
  const int sel[] = {0, 1, 2, 3, 4};
  using Pairs = std::vector<std::pair<int, int>>;
  // Index 7 is looked up in the first selected frame, and its colour is then searched for in the
  // others. Frame 3 lacks it and ends the walk, so frame 4 is left out although it has the colour
  // at 12.
  EXPECT_EQ(PickTransparentIndices(doc, sel, 7), (Pairs{{0, 7}, {1, 12}, {2, 12}}));
  const int two[] = {1, 4};
  // With frame 3 outside the selection nothing stops the walk before frame 4.
  EXPECT_EQ(PickTransparentIndices(doc, two, 12), (Pairs{{1, 12}, {4, 12}}));
  EXPECT_TRUE(PickTransparentIndices(doc, sel, -1).empty());
}

TEST(FrameFileName, ProposesTheOneBasedNumberInThreeDigits) {
  EXPECT_EQ(ProposedFrameFileName(0), "Frame001");
  EXPECT_EQ(ProposedFrameFileName(4), "Frame005");
  EXPECT_EQ(ProposedFrameFileName(9), "Frame010");
  // Three digits are a minimum width; a longer number is not cut.
  EXPECT_EQ(ProposedFrameFileName(999), "Frame1000");
}

TEST(EnsureVisible, ScrollsTheTileInWithASixPixelMargin) {
  stripfixture::TestStrip s;
  stripfixture::AddBlankFrames(s.doc, 50, 40, 10);
  s.Refresh();  // horizontal: tile i spans 6 + 58 i .. 56 + 58 i
  struct Case {
    int mode, tile, cw, ch;
    POINT pos;
    bool scrolls;
    POINT target;
  };
  // In the first case tile 4 spans 238 to 288; with the margin its right edge needs 294, so a view
  // 200 wide scrolls to 94. In the last, tile 5 ends at 286, and 292 less the height of 120 gives
  // 172.
  const Case cases[] = {
      {kTileModeHorizontal, 4, 200, 100, {0, 0}, true, {56 + 232 + 6 - 200, 0}},  // off right
      {kTileModeHorizontal, 1, 200, 100, {300, 0}, true, {64 - 6, 0}},            // off left
      {kTileModeHorizontal, 0, 200, 100, {100, 0}, true, {0, 0}},                 // clamped at 0
      {kTileModeHorizontal, 2, 200, 100, {0, 0}, false, {}},                      // corner shows
      {kTileModeHorizontal, 9, 1000, 100, {0, 0}, false, {}},  // no scrolling strip
      {kTileModeVertical, 5, 100, 120, {0, 0}, true, {0, 6 + 48 * 5 + 40 + 6 - 120}},
  };
  for (const Case& c : cases) {
    s.m_nTileMode = c.mode;
    // The tile positions depend on the mode, so the layout is refreshed before asking.
    s.Refresh();
    POINT target{-1, -1};
    EXPECT_EQ(s.ComputeEnsureVisible(c.tile, c.cw, c.ch, c.pos, &target), c.scrolls) << c.tile;
    // The target is compared only when a scroll is due; the other rows leave it empty.
    if (c.scrolls) {
      EXPECT_EQ(target.x, c.target.x) << c.tile;
      EXPECT_EQ(target.y, c.target.y) << c.tile;
    }
  }
}

}  // namespace
