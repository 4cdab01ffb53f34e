// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting frames to a band or to the canvas, as one undo step, and before saving.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gif/gif_reader.h"
#include "image/dib.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "support/scripted_ui_services.h"
#include "support/test_support.h"
#include "undo_fixture.h"

using undofixture::kAnimPage;
using undofixture::kFramePage;
using undofixture::kPreview;
using undofixture::Sent;
using undofixture::TestUndoStrip;

namespace {

// Pixel value 10 × row + column, so any wrong source offset shows.
std::vector<BYTE> Pattern(int w, int h) {
  // Holds the pixels row by row without padding; the frames below are at most 4 × 4, so each value
  // is unique.
  std::vector<BYTE> p(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[static_cast<std::size_t>(y * w + x)] = static_cast<BYTE>(10 * y + x);
  return p;
}

// A strip over a canvas of cw × ch whose frames are w × h patterns at the given offsets.
struct PatternStrip : TestUndoStrip {
  PatternStrip(int cw, int ch, int w, int h, const std::vector<POINT>& offsets,
               const std::vector<std::pair<int, COLORREF>>& overrides = {})
      : TestUndoStrip(cw, ch, {}) {
    // The base gets an empty list, so the frames inserted here are the only ones and index i
    // matches offsets[i].
    for (POINT p : offsets)
      doc.InsertFrame(doc.GetFrameCount(),
                      stripfixture::MakeFrame(w, h, p.x, p.y, Pattern(w, h), overrides), FALSE, 0,
                      0);
    // Starts unmodified, so a later IsModified reports the step under test and not this setup.
    doc.SetModifiedFlag(FALSE);
    RefreshLayout(FALSE);
  }
};

// Reads the palette indices back with the top row first. It takes biHeight as a positive row
// count, and GetDIBPixel takes the row before the column.
std::vector<std::vector<int>> Pixels(HDIB dib) {
  CGlobalLock lock(dib);
  const auto* bi = lock.as<const BITMAPINFOHEADER>();
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(bi->biHeight));
  for (int y = 0; y < bi->biHeight; ++y) {
    for (int x = 0; x < bi->biWidth; ++x) {
      BYTE v = 0;
      GetDIBPixel(dib, y, x, &v);
      rows[static_cast<std::size_t>(y)].push_back(v);
    }
  }
  return rows;
}

// Position and size of a frame on the canvas, compared as a whole, so one EXPECT_EQ covers all
// four values.
struct Placed {
  LONG left, top, width, height;
  bool operator==(const Placed&) const = default;
};

Placed PlaceOf(const CGifFrame* f) {
  return {f->m_nLeft, f->m_nTop, f->m_nWidth, f->m_nHeight};
}

TEST(FrameCut, KeepsThePartOfTheImageInsideTheRectangle) {
  // keep and placed are both in canvas coordinates: a cut does not shift the frame to the
  // rectangle's corner. A 4 × 4 frame at (2, 1) covers up to (6, 5); keeping (0, 0) - (4, 3)
  // leaves (2, 1) - (4, 3), which is 2 × 2 and starts at source pixel 0.
  struct Case {
    const char* name;
    POINT offset;
    RECT keep;
    Placed placed;
    std::vector<std::vector<int>> pixels;
  };
  const Case cases[] = {
      {"inside", {0, 0}, {1, 1, 3, 3}, {1, 1, 2, 2}, {{11, 12}, {21, 22}}},
      {"offset frame, band over its corner",
       {2, 1},
       {0, 0, 4, 3},
       {2, 1, 2, 2},
       {{0, 1}, {10, 11}}},
      {"negative offsets", {-2, -1}, {0, 0, 9, 9}, {0, 0, 2, 3}, {{12, 13}, {22, 23}, {32, 33}}},
  };
  for (const Case& c : cases) {
    PatternStrip s(9, 9, 4, 4, {c.offset});
    FRAMECUT cut;
    // The work that can fail happens here, into cut, before the frame is touched.
    ASSERT_TRUE(s.PrepareFrameCut(nullptr, 0, c.keep, &cut)) << c.name;
    // Preparing changes nothing.
    EXPECT_EQ(PlaceOf(s.doc.GetFrame(0)), (Placed{c.offset.x, c.offset.y, 4, 4})) << c.name;
    // Applying hands back the frame's former pixel block, which the caller then has to free or
    // keep.
    HDIB old = s.ApplyFrameCut(0, cut);
    GlobalFree(old);
    EXPECT_EQ(PlaceOf(s.doc.GetFrame(0)), c.placed) << c.name;
    EXPECT_EQ(Pixels(s.doc.GetFrame(0)->m_hDIB), c.pixels) << c.name;
    EXPECT_EQ(s.doc.GetFrame(0)->m_bTransparent, FALSE) << c.name;
  }
}

// With no overlap there are no pixels to keep, yet the frame stays in the list. It becomes 1 × 1
// at (0, 0) with index 0 transparent, so it shows nothing.
TEST(FrameCut, ABandThatMissesTheImageLeavesOneTransparentPixel) {
  PatternStrip s(20, 20, 4, 4, {{10, 10}});
  FRAMECUT cut;
  ASSERT_TRUE(s.PrepareFrameCut(nullptr, 0, RECT{0, 0, 5, 5}, &cut));
  GlobalFree(s.ApplyFrameCut(0, cut));
  const CGifFrame* f = s.doc.GetFrame(0);
  EXPECT_EQ(PlaceOf(f), (Placed{0, 0, 1, 1}));
  EXPECT_EQ(f->m_bTransparent, TRUE);
  EXPECT_EQ(f->m_nTransIndex, 0);
  EXPECT_EQ(Pixels(f->m_hDIB), (std::vector<std::vector<int>>{{0}}));
}

TEST(FrameCut, IndicesSurviveWhenTheTableRepeatsAColour) {
  // Index 21 shows the same colour as index 0, as padded GIF tables often have; the cut must
  // not turn one into the other (a transparent index would be lost).
  PatternStrip s(4, 4, 4, 4, {{0, 0}}, {{21, stripfixture::EntryColor(0)}});
  FRAMECUT cut;
  // Keeps rows 1 and 2, columns 0 to 2, so index 21 lies inside the part kept. Copying by colour
  // could turn it into 0.
  ASSERT_TRUE(s.PrepareFrameCut(nullptr, 0, RECT{0, 1, 3, 3}, &cut));
  GlobalFree(s.ApplyFrameCut(0, cut));
  EXPECT_EQ(Pixels(s.doc.GetFrame(0)->m_hDIB),
            (std::vector<std::vector<int>>{{10, 11, 12}, {20, 21, 22}}));
}

TEST(CropStep, CropsTheSelectedFramesAsOneUndoStep) {
  PatternStrip s(8, 8, 4, 4, {{0, 0}, {1, 1}, {2, 2}});
  s.SelectTile(0);
  s.SelectTile(2);
  // The handles are kept to check later that it is the same block, not merely one with equal
  // pixels.
  HDIB before0 = s.doc.GetFrame(0)->m_hDIB;
  HDIB before1 = s.doc.GetFrame(1)->m_hDIB;
  ASSERT_TRUE(s.CropSelectionToBand(s.surface.dc(), RECT{1, 1, 4, 3}));
  // Frame 0 covers up to (4, 4) and the band is (1, 1) - (4, 3), which leaves 3 × 2. Frame 2
  // starts at (2, 2), so it keeps two columns and a single row.
  EXPECT_EQ(PlaceOf(s.doc.GetFrame(0)), (Placed{1, 1, 3, 2}));
  EXPECT_EQ(PlaceOf(s.doc.GetFrame(2)), (Placed{2, 2, 2, 1}));
  EXPECT_EQ(s.doc.GetFrame(1)->m_hDIB, before1);  // not selected
  EXPECT_TRUE(s.doc.IsModified());
  // Each page gets one message for the whole step, not one per frame.
  EXPECT_EQ(s.sent, (std::vector<Sent>{{kFramePage, WM_FRAMEPAGE_REFRESH, 0, 0},
                                       {kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0}}));
  // The record holds the old block itself; undo puts it back.
  ASSERT_EQ(s.m_arrUndo.size(), 2u);
  EXPECT_EQ(s.m_arrUndo[0]->hDIB, before0);
  // There is one record for each of the two frames, but a single undo takes both back.
  s.OnEditUndo();
  EXPECT_EQ(s.doc.GetFrame(0)->m_hDIB, before0);
  EXPECT_EQ(PlaceOf(s.doc.GetFrame(2)), (Placed{2, 2, 4, 4}));
  s.OnEditRedo();
  EXPECT_EQ(PlaceOf(s.doc.GetFrame(2)), (Placed{2, 2, 2, 1}));
}

TEST(CropStep, UndoingACropThatMissedAFrameBringsBackItsTransparency) {
  PatternStrip s(20, 20, 4, 4, {{10, 10}});
  s.SelectTile(0);
  ASSERT_TRUE(s.CropSelectionToBand(s.surface.dc(), RECT{0, 0, 5, 5}));
  EXPECT_EQ(s.doc.GetFrame(0)->m_bTransparent, TRUE);
  s.OnEditUndo();
  EXPECT_EQ(s.doc.GetFrame(0)->m_bTransparent, FALSE);
  // The index before the crop was -1, so undo has to restore it along with the flag.
  EXPECT_EQ(s.doc.GetFrame(0)->m_nTransIndex, -1);
  EXPECT_EQ(PlaceOf(s.doc.GetFrame(0)), (Placed{10, 10, 4, 4}));
  s.OnEditRedo();
  EXPECT_EQ(s.doc.GetFrame(0)->m_nTransIndex, 0);
}

TEST(CropStep, AFrameThatCannotBeCutKeepsEverythingAsItWas) {
  testsupport::ScriptedUiServices ui;
  // The first pass crops the selection and the second cuts the canvas; both must fail without a
  // trace.
  for (bool canvas : {false, true}) {
    PatternStrip s(8, 8, 4, 4, {{0, 0}, {1, 1}});
    s.SelectAllTiles();
    const int one = 1;
    // An earlier step is on record, so the test can tell whether a failed crop throws it away.
    ASSERT_TRUE(s.PushUndo(UNDO_OFFSET, 1, &one));
    HDIB before = s.doc.GetFrame(1)->m_hDIB;
    // Leaves 8 bytes free, less than the header of a bitmap, so no new pixel block can be
    // allocated.
    SetGlobalMemoryLimit(GlobalMemoryInUse() + 8);
    const RECT band{1, 1, 3, 3};
    EXPECT_FALSE(canvas ? s.CutCanvasToBand(s.surface.dc(), band)
                        : s.CropSelectionToBand(s.surface.dc(), band));
    // Lifts the limit again before the checks, as the next pass has to allocate its own strip.
    SetGlobalMemoryLimit(0);
    EXPECT_EQ(s.doc.GetFrame(1)->m_hDIB, before) << canvas;
    EXPECT_EQ(PlaceOf(s.doc.GetFrame(1)), (Placed{1, 1, 4, 4})) << canvas;
    EXPECT_EQ(s.doc.m_nScreenWidth, 8) << canvas;
    EXPECT_FALSE(s.doc.IsModified()) << canvas;
    ASSERT_EQ(s.m_arrUndo.size(), 1u);
    EXPECT_EQ(s.m_arrUndo[0]->nKind, UNDO_OFFSET);
    // One message for the failure, although two frames were to be cut.
    EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_OUT_OF_MEMORY});
    // ui outlives the pass, so the first message would otherwise be counted in the second.
    ui.ClearMessages();
  }
}

TEST(CropStep, CuttingTheCanvasEitherWayGivesTheSameResultAndUndoes) {
  // The band dragged from the upper left to the lower right, and back.
  const std::pair<POINT, POINT> drags[] = {{{4, 4}, {14, 14}}, {{14, 14}, {4, 4}}};
  std::vector<std::vector<Placed>> results;
  for (const auto& [start, end] : drags) {
    PatternStrip s(10, 10, 4, 4, {{0, 0}, {3, 3}, {8, 8}});
    s.m_nZoom = 200;
    s.RefreshLayout(FALSE);
    s.SelectTile(1);
    // At zoom 200 the points are halved: 4 becomes 2 and 14 becomes 7. The result is ordered, so
    // both drags give (2, 2) - (7, 7), a canvas of 5 × 5.
    const RECT band = s.BandToCanvas(start, end);
    EXPECT_EQ(band.left, 2);
    EXPECT_EQ(band.bottom, 7);
    // Cuts all frames, selected or not, and then moves them so that the band's corner becomes (0,
    // 0). Frame 1 lies wholly inside the band and goes from (3, 3) to (1, 1) at full size.
    ASSERT_TRUE(s.CutCanvasToBand(s.surface.dc(), band));
    EXPECT_EQ(s.doc.m_nScreenWidth, 5);
    EXPECT_EQ(s.doc.m_nScreenHeight, 5);
    // The strip is laid out again for the new canvas: 5 pixels at zoom 200 are 10.
    EXPECT_EQ(s.m_nTileWidth, 10);
    // The selection has to outlive that layout.
    EXPECT_EQ(s.GetSelIndices(), std::vector<int>{1});
    std::vector<Placed> placed;
    for (int i = 0; i < 3; ++i) placed.push_back(PlaceOf(s.doc.GetFrame(i)));
    results.push_back(placed);
    // Frame 0 keeps columns and rows 2 and 3, the part from (2, 2) to its own edge.
    EXPECT_EQ(Pixels(s.doc.GetFrame(0)->m_hDIB),
              (std::vector<std::vector<int>>{{22, 23}, {32, 33}}));
    EXPECT_EQ(s.doc.GetFrame(2)->m_bTransparent, TRUE);  // it lay outside the band
    EXPECT_EQ(s.To(kPreview),
              (std::vector<Sent>{{kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, 5},
                                 {kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_HEIGHT, 5}}));
    EXPECT_EQ(s.To(kAnimPage), (std::vector<Sent>{{kAnimPage, WM_ANIMPAGE_REFRESH, 0, 0}}));

    // Drops the messages of the cut, so the ones checked below come from the undo.
    s.sent.clear();
    s.OnEditUndo();
    EXPECT_EQ(s.doc.m_nScreenWidth, 10);
    EXPECT_EQ(PlaceOf(s.doc.GetFrame(1)), (Placed{3, 3, 4, 4}));
    EXPECT_EQ(s.GetSelIndices(), std::vector<int>{1});
    // The preview is told the old canvas size again, otherwise it would go on showing 5 × 5.
    EXPECT_EQ(s.To(kPreview),
              (std::vector<Sent>{{kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, 10},
                                 {kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_HEIGHT, 10}}));
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], (std::vector<Placed>{{0, 0, 2, 2}, {1, 1, 4, 4}, {0, 0, 1, 1}}));
}

// On a 5 × 4 canvas a 4 × 4 frame at (-1, -2) keeps x 0 to 3 and y 0 to 2, so 3 × 2 remain at (0,
// 0). A frame wholly outside shrinks to one pixel, as in a crop that misses it.
TEST(ClipToCanvas, CutsWhatSticksOutAsOneCropStepThatUndoes) {
  struct Case {
    const char* name;
    POINT offset;
    Placed placed;
  };
  const Case cases[] = {
      {"sticks out left and top", {-1, -2}, {0, 0, 3, 2}},
      {"sticks out right and bottom", {3, 2}, {3, 2, 2, 2}},
      {"wholly outside", {7, 1}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    // The middle frame fits the canvas and is not in the list below, so it has to come through the
    // whole test unchanged.
    PatternStrip s(5, 4, 4, 4, {c.offset, {0, 0}, c.offset});
    ASSERT_TRUE(s.ClipFramesToCanvas({0, 2})) << c.name;
    EXPECT_EQ(PlaceOf(s.doc.GetFrame(0)), c.placed) << c.name;
    EXPECT_EQ(PlaceOf(s.doc.GetFrame(2)), c.placed) << c.name;
    EXPECT_TRUE(s.doc.IsModified()) << c.name;
    EXPECT_EQ(s.To(kFramePage), (std::vector<Sent>{{kFramePage, WM_FRAMEPAGE_REFRESH, 0, 0}}));
    // One undo covers both frames, as they were clipped in one step.
    s.OnEditUndo();
    for (int i : {0, 2}) {
      EXPECT_EQ(PlaceOf(s.doc.GetFrame(i)), (Placed{c.offset.x, c.offset.y, 4, 4})) << c.name;
    }
    s.OnEditRedo();
    EXPECT_EQ(PlaceOf(s.doc.GetFrame(2)), c.placed) << c.name;
    EXPECT_EQ(PlaceOf(s.doc.GetFrame(1)), (Placed{0, 0, 4, 4})) << c.name;
  }
}

// The strip as the document's view, which it asks to cut frames when saving.
struct ViewedStrip : CView, PatternStrip {
  using PatternStrip::PatternStrip;
};

TEST(ClipToCanvas, ASaveAsksOnceAndYesWritesClippedFramesThatUndoGivesBack) {
  testsupport::TempDir dir;
  testsupport::ScriptedUiServices ui;
  ViewedStrip s(6, 5, 4, 4, {{-2, 1}, {1, 1}, {4, 3}});
  // Registering the strip lets the document reach it during the save.
  s.doc.AddView(&s);
  // The answer is queued before the save, because the question comes up inside OnSaveDocument.
  ui.Answer({IDYES});
  const std::string path = dir.file("clipped.gif");
  ASSERT_TRUE(s.doc.OnSaveDocument(path.c_str()));
  // Two frames stick out but there is one question, and its text gives their number and the canvas
  // size.
  ASSERT_EQ(ui.MessageIds(), (std::vector<UINT>{IDS_ASK_CLIP_FRAMES}));
  const std::string& text = ui.Messages()[0].text;
  EXPECT_NE(text.find("2 个帧"), std::string::npos) << text;
  EXPECT_NE(text.find("6 x 5"), std::string::npos) << text;
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins like the resource.
  EXPECT_EQ(text.rfind(LoadStringResource(IDS_ASK_CLIP_FRAMES).substr(0, 30), 0), 0u) << text;
  EXPECT_FALSE(s.doc.IsModified());

  GIFREADRESULT read;
  ASSERT_TRUE(ReadGifFile(path, &read));
  ASSERT_EQ(read.images.size(), 3u);
  // Frame 0 at (-2, 1) loses its two left columns, frame 1 fits, and frame 2 at (4, 3) keeps its
  // upper left 2 × 2.
  const std::vector<Placed> want{{0, 1, 2, 4}, {1, 1, 4, 4}, {4, 3, 2, 2}};
  for (std::size_t i = 0; i < 3; ++i) {
    CGlobalLock lock(read.images[i].hDIB);
    const auto* bi = lock.as<const BITMAPINFOHEADER>();
    EXPECT_EQ((Placed{read.images[i].nLeft, read.images[i].nTop, bi->biWidth, bi->biHeight}),
              want[i])
        << i;
  }
  // With two columns gone the top row starts at value 2, so the file holds the right part of the
  // image.
  EXPECT_EQ(Pixels(read.images[0].hDIB)[0], (std::vector<int>{2, 3}));

  s.OnEditUndo();
  EXPECT_EQ(PlaceOf(s.doc.GetFrame(0)), (Placed{-2, 1, 4, 4}));
  EXPECT_EQ(PlaceOf(s.doc.GetFrame(2)), (Placed{4, 3, 4, 4}));
  // The file has the clipped frames, so after the undo the document differs from it again.
  EXPECT_TRUE(s.doc.IsModified());
}

TEST(ClipToCanvas, ASaveAnsweredNoChangesNothingAndWritesNothing) {
  testsupport::TempDir dir;
  testsupport::ScriptedUiServices ui;
  ViewedStrip s(6, 5, 4, 4, {{-2, 1}, {1, 1}, {4, 3}});
  s.doc.AddView(&s);
  // Set by hand, so the last check can show that a refused save leaves the flag alone.
  s.doc.SetModifiedFlag();
  ui.Answer({IDNO});
  const std::string path = dir.file("never.gif");
  // Answering no makes the whole save fail; the frames are not written unclipped instead.
  EXPECT_FALSE(s.doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(ui.MessageIds(), (std::vector<UINT>{IDS_ASK_CLIP_FRAMES}));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(PlaceOf(s.doc.GetFrame(0)), (Placed{-2, 1, 4, 4}));
  EXPECT_EQ(PlaceOf(s.doc.GetFrame(2)), (Placed{4, 3, 4, 4}));
  // Nothing was clipped, so there must be no step to undo either.
  EXPECT_FALSE(s.m_bCanUndo);
  EXPECT_TRUE(s.doc.IsModified());
}

}  // namespace
