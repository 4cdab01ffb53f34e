// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image/dib.h"
#include "platform/memory/memory_budget.h"
#include "res/string_ids.h"
#include "support/scripted_ui_services.h"
#include "undo_fixture.h"

using undofixture::kAnimPage;
using undofixture::kFramePage;
using undofixture::kPreview;
using undofixture::Sent;
using undofixture::TestUndoStrip;

namespace {

// The four flags are compared as one value, so a wrong combination fails even when the flag a test
// is after happens to be right.
struct Flags {
  BOOL canUndo, canRedo, undoShared, redoShared;
  bool operator==(const Flags&) const = default;
};

Flags FlagsOf(const TestUndoStrip& s) {
  return {s.m_bCanUndo, s.m_bCanRedo, s.m_bUndoShared, s.m_bRedoShared};
}

// Values run in the order can undo, can redo, undo shared, redo shared. An undo turns {1, 0, 0, 0}
// into {0, 1, 1, 0} and a redo turns that into {1, 0, 0, 1}: one direction is open at a time, and
// the shared flag sits on the side just replayed.
constexpr Flags kAfterPush{1, 0, 0, 0};
constexpr Flags kAfterUndo{0, 1, 1, 0};
constexpr Flags kAfterRedo{1, 0, 0, 1};

// Pixel (0, 0) of a frame's image.
BYTE FirstPixel(const CGifFrame* f) {
  // No fill used in these tests is 0, so a value that was never written cannot pass for a frame's
  // pixel.
  BYTE v = 0;
  GetDIBPixel(f->m_hDIB, 0, 0, &v);
  return v;
}

// A new w × h image filled with one index.
HDIB Filled(int w, int h, BYTE fill) {
  CGifFrame* f =
      stripfixture::MakeFrame(w, h, 0, 0, std::vector<BYTE>(static_cast<std::size_t>(w * h), fill));
  HDIB dib = f->m_hDIB;
  // The handle is detached before the delete, so the block outlives the temporary frame and
  // belongs to the caller.
  f->m_hDIB = nullptr;
  delete f;
  return dib;
}

// What the edits of the view do: snapshot, then change.
void Delete(TestUndoStrip& s, std::vector<int> indices) {
  // The indices count positions before the deletion. A failed assertion returns from this helper
  // alone: the frames stay in place and the calling test carries on.
  ASSERT_TRUE(s.PushUndo(UNDO_DELETE, static_cast<int>(indices.size()), indices.data()));
  s.doc.RemoveFrames(indices.data(), static_cast<int>(indices.size()));
  // The list was changed directly in the document, so the strip has to catch up before an undo or
  // a selection works on its tiles.
  s.RefreshLayout(TRUE);
}

// The new size need not match the old one: the ownership test turns an 8 × 6 frame into 6 × 8, as
// a quarter turn would.
void Transform(TestUndoStrip& s, int index, int w, int h, BYTE fill) {
  ASSERT_TRUE(s.PushUndo(UNDO_TRANSFORM, 1, &index));
  // The record holds the old block now; the frame gets a new one.
  s.doc.GetFrame(index)->SetImage(Filled(w, h, fill));
}

// A palette edit rewrites the frame's image and palette in place.
void EditPalette(TestUndoStrip& s, int index, BYTE red) {
  // Because the edit below overwrites the image in place, the record needs its own copy first;
  // taken afterwards, it would hold the new colour.
  ASSERT_TRUE(s.PushUndo(UNDO_PALETTE, 1, &index));
  CGifFrame* f = s.doc.GetFrame(index);
  CGlobalLock lock(f->m_hDIB);
  // The colour table starts right behind the header, so adding 1 to the header pointer steps over
  // the whole structure.
  auto* colors = reinterpret_cast<RGBQUAD*>(lock.as<BITMAPINFOHEADER>() + 1);
  colors[0].rgbRed = red;
  // PALETTEENTRY starts with red while RGBQUAD starts with blue, which is why the table entry
  // above is set by field name and this one by position.
  const PALETTEENTRY e{red, 0, 0, 0};
  SetPaletteEntries(f->m_hPalette, 0, 1, &e);
}

// Reads entry 0 of the image's own table, the entry EditPalette writes; the palette handle is
// compared separately.
BYTE TableRed(HDIB dib) {
  CGlobalLock lock(dib);
  return reinterpret_cast<const RGBQUAD*>(lock.as<BITMAPINFOHEADER>() + 1)[0].rgbRed;
}

TEST(Undo, UndoAndRedoFlipBetweenBeforeAndAfterTheEdit) {
  TestUndoStrip s(8, 6, {1, 2, 3});
  EXPECT_EQ(FlagsOf(s), (Flags{0, 0, 0, 0}));
  const int one = 1;
  // Frame i of the fixture starts with left i, so 1 marks the state before the edit and 40 the
  // state after it.
  ASSERT_TRUE(s.PushUndo(UNDO_OFFSET, 1, &one));
  EXPECT_EQ(FlagsOf(s), kAfterPush);
  s.doc.GetFrame(1)->m_nLeft = 40;

  // Undo, redo, undo: the animation flips between the two states as long as no edit comes.
  for (const auto& [undo, left, flags] :
       {std::tuple{true, 1, kAfterUndo}, {false, 40, kAfterRedo}, {true, 1, kAfterUndo}}) {
    if (undo) {
      s.OnEditUndo();
    } else {
      s.OnEditRedo();
    }
    EXPECT_EQ(s.doc.GetFrame(1)->m_nLeft, left);
    EXPECT_EQ(FlagsOf(s), flags);
  }

  // A new edit after the undo drops the redo step: the undone state is gone.
  ASSERT_TRUE(s.PushUndo(UNDO_OFFSET, 1, &one));
  EXPECT_EQ(FlagsOf(s), kAfterPush);
  // The list is checked as well as the flag, since a step left in it would keep its images alive.
  EXPECT_TRUE(s.m_arrRedo.empty());
  // With nothing to redo the call must do nothing: left stays 1 and the flags stay as the push set
  // them.
  s.OnEditRedo();
  EXPECT_EQ(s.doc.GetFrame(1)->m_nLeft, 1);
  EXPECT_EQ(FlagsOf(s), kAfterPush);
}

TEST(Undo, ASnapshotOfNoFramesEnablesUndoThatChangesNothing) {
  TestUndoStrip s(8, 6, {1, 2});
  // A count of zero with a null array is a valid snapshot and still opens undo.
  ASSERT_TRUE(s.PushUndo(UNDO_OFFSET, 0, nullptr));
  EXPECT_EQ(FlagsOf(s), kAfterPush);
  s.OnEditUndo();
  // Replaying an empty step does not flip it to redo: the flags stay as after the push, and no
  // page or preview hears of it.
  EXPECT_EQ(FlagsOf(s), kAfterPush);
  EXPECT_TRUE(s.sent.empty());
  EXPECT_EQ(s.doc.GetFrame(1)->m_nLeft, 1);
}

TEST(Undo, DeletingEveryFrameAndUndoingRestoresThemAndTheCanvas) {
  TestUndoStrip s(8, 6, {1, 2, 3});
  CGifFrame* f1 = s.doc.GetFrame(1);
  // These three values differ from what a fresh frame has (0, FALSE and -1), so a frame rebuilt
  // with defaults would be caught.
  f1->m_nDisposal = 2;
  f1->m_bTransparent = TRUE;
  f1->m_nTransIndex = 7;
  s.SelectTile(2);
  Delete(s, {0, 1, 2});
  EXPECT_EQ(s.doc.GetFrameCount(), 0);
  EXPECT_EQ(s.doc.m_nScreenWidth, 0);
  // Drops the messages of the selection and the deletion, so the exact lists below hold what the
  // undo sent.
  s.sent.clear();

  s.OnEditUndo();
  ASSERT_EQ(s.doc.GetFrameCount(), 3);
  EXPECT_EQ(s.m_nFrameCount, 3);
  EXPECT_EQ(s.doc.m_nScreenWidth, 8);
  EXPECT_EQ(s.doc.m_nScreenHeight, 6);
  // Each value depends on i, which exposes swapped frames: frame 2 must have pixel 3, left 2, top
  // 4 and delay 12.
  for (int i = 0; i < 3; ++i) {
    const CGifFrame* f = s.doc.GetFrame(i);
    EXPECT_EQ(FirstPixel(f), i + 1) << i;
    EXPECT_EQ(f->m_nLeft, i);
    EXPECT_EQ(f->m_nTop, 2 * i);
    EXPECT_EQ(f->m_nDelay, 10 + i);
    EXPECT_EQ(f->m_nWidth, 8);
    EXPECT_NE(f->m_hPalette, nullptr);
  }
  EXPECT_EQ(s.doc.GetFrame(1)->m_nDisposal, 2);
  EXPECT_EQ(s.doc.GetFrame(1)->m_bTransparent, TRUE);
  EXPECT_EQ(s.doc.GetFrame(1)->m_nTransIndex, 7);
  EXPECT_EQ(s.doc.GetFrame(0)->m_bTransparent, FALSE);
  EXPECT_EQ(s.To(kFramePage), (std::vector<Sent>{{kFramePage, WM_FRAMEPAGE_FRAMELIST, 0, 0},
                                                 {kFramePage, WM_FRAMEPAGE_REFRESH, 0, 0}}));
  EXPECT_EQ(s.To(kAnimPage), (std::vector<Sent>{{kAnimPage, WM_ANIMPAGE_REFRESH, 0, 0}}));
  const std::vector<Sent> preview = s.To(kPreview);
  ASSERT_FALSE(preview.empty());
  // The last two messages are pinned, first the new count and then the repaint; whatever the
  // preview hears before them is left open.
  EXPECT_EQ(preview.end()[-2], (Sent{kPreview, WM_PREVIEW_FRAMECOUNT, 0, 3}));
  EXPECT_EQ(preview.back(), (Sent{kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0}));

  // Redo deletes them again; the records keep their images for the next undo.
  s.OnEditRedo();
  EXPECT_EQ(s.doc.GetFrameCount(), 0);
  s.OnEditUndo();
  EXPECT_EQ(s.doc.GetFrameCount(), 3);
  EXPECT_EQ(FirstPixel(s.doc.GetFrame(2)), 3);
}

TEST(Undo, DeletedFramesReturnToTheirPlacesAndTheSelectionStays) {
  TestUndoStrip s(8, 6, {1, 2, 3, 4, 5});
  s.SelectTile(2);
  Delete(s, {1, 3});
  s.SelectTile(1);  // frame "3" after the deletion
  s.OnEditUndo();
  std::vector<int> pixels;
  for (int i = 0; i < s.doc.GetFrameCount(); ++i) pixels.push_back(FirstPixel(s.doc.GetFrame(i)));
  EXPECT_EQ(pixels, (std::vector<int>{1, 2, 3, 4, 5}));
  // The selection follows the frame and not the tile number. Deleting 1 and 3 leaves pixels 1, 3,
  // 5 with "3" on tile 1; once "2" is back in front of it, that frame sits on tile 2.
  EXPECT_EQ(s.GetSelIndices(), std::vector<int>{2});
  EXPECT_EQ(s.m_nSelCount, 1);
}

TEST(Undo, UndoingThreeInsertedFramesRemovesExactlyThose) {
  TestUndoStrip s(8, 6, {1, 2, 3, 4});
  std::vector<CGifFrame*> before = s.Order();
  for (int i = 0; i < 3; ++i) {
    // Fills 20, 30 and 40 cannot be confused with the original 1 to 4. Each goes in one place
    // further on, so they end up at 2, 3 and 4.
    const auto fill = static_cast<BYTE>(20 + 10 * i);
    s.doc.InsertFrame(2 + i, stripfixture::MakeFrame(8, 6, 3, 4, std::vector<BYTE>(48, fill)),
                      FALSE, 0, 0);
  }
  // Changes the middle inserted frame before the snapshot, so redo has to bring back this delay
  // and not the one the frame was made with.
  s.doc.GetFrame(3)->m_nDelay = 77;
  s.RefreshLayout(FALSE);
  const int inserted[] = {2, 3, 4};
  // Taken after the insertion, with the positions the new frames have now: undo has to remove
  // these and leave the rest alone.
  ASSERT_TRUE(s.PushUndo(UNDO_INSERT, 3, inserted));

  s.OnEditUndo();
  // Compares pointers: the four old frames must be the same objects, not copies. After the redo
  // below, pixels are compared instead, because the inserted frames are new objects.
  EXPECT_EQ(s.Order(), before);
  EXPECT_EQ(s.m_nFrameCount, 4);

  // Redo rebuilds them from what the undo saved.
  s.OnEditRedo();
  ASSERT_EQ(s.doc.GetFrameCount(), 7);
  std::vector<int> pixels;
  for (int i = 0; i < 7; ++i) pixels.push_back(FirstPixel(s.doc.GetFrame(i)));
  EXPECT_EQ(pixels, (std::vector<int>{1, 2, 20, 30, 40, 3, 4}));
  EXPECT_EQ(s.doc.GetFrame(3)->m_nDelay, 77);
  EXPECT_EQ(s.doc.GetFrame(3)->m_nLeft, 3);
  EXPECT_EQ(s.doc.GetFrame(3)->m_nTop, 4);
  s.OnEditUndo();
  EXPECT_EQ(s.Order(), before);
}

TEST(Undo, AnOrderSnapshotRestoresTheOrderAndKeepsTheSameFramesSelected) {
  TestUndoStrip s(8, 6, {1, 2, 3, 4});
  const std::vector<CGifFrame*> before = s.Order();
  s.SelectTile(0);
  s.SelectTile(1);
  // An order step needs no indices, as it covers the whole list.
  ASSERT_TRUE(s.PushUndo(UNDO_ORDER, 0, nullptr));
  // A drag of frames 0 and 1 behind frame 3, carrying the selection.
  s.StoreSelection();
  s.doc.m_frameList = {before[2], before[3], before[0], before[1]};
  // The selection is stored before the reorder and restored after it, so it travels with its
  // frames from tiles 0 and 1 to 2 and 3.
  s.RestoreSelection();
  const std::vector<CGifFrame*> after = s.Order();

  s.OnEditUndo();
  EXPECT_EQ(s.Order(), before);
  EXPECT_EQ(s.GetSelIndices(), (std::vector<int>{0, 1}));
  s.OnEditRedo();
  EXPECT_EQ(s.Order(), after);
  EXPECT_EQ(s.GetSelIndices(), (std::vector<int>{2, 3}));
  // The count is sent again although a reorder leaves it at 4.
  EXPECT_EQ(s.To(kPreview).end()[-2], (Sent{kPreview, WM_PREVIEW_FRAMECOUNT, 0, 4}));
}

TEST(Undo, MovingABlockUpOrDownIsUndoneAndRedone) {
  struct Case {
    LONG kind;
    std::vector<int> moved;
    std::vector<int> after;  // first pixels after the move
  };
  // Moving up takes the block 3, 4 past the 2 in front of it; moving down takes the block 2, 3
  // past the 4 behind it.
  for (const Case& c : {Case{UNDO_MOVE_UP, {2, 3}, {1, 3, 4, 2, 5}},
                        Case{UNDO_MOVE_DOWN, {1, 2}, {1, 4, 2, 3, 5}}}) {
    TestUndoStrip s(8, 6, {1, 2, 3, 4, 5});
    const std::vector<CGifFrame*> before = s.Order();
    for (int i : c.moved) s.SelectTile(i);
    ASSERT_TRUE(s.PushUndo(c.kind, 2, c.moved.data()));
    s.StoreSelection();
    if (c.kind == UNDO_MOVE_UP) {
      s.doc.MoveFramesUp(c.moved[0], 2);
    } else {
      s.doc.MoveFramesDown(c.moved[0], 2);
    }
    s.RestoreSelection();
    const std::vector<CGifFrame*> after = s.Order();

    s.OnEditUndo();
    EXPECT_EQ(s.Order(), before) << c.kind;
    EXPECT_EQ(s.GetSelIndices(), c.moved) << c.kind;
    s.OnEditRedo();
    EXPECT_EQ(s.Order(), after) << c.kind;
    // The pointer check above compares redo with whatever the move produced; the pixels check that
    // the move itself went the right way.
    std::vector<int> pixels;
    for (CGifFrame* f : s.Order()) pixels.push_back(FirstPixel(f));
    EXPECT_EQ(pixels, c.after) << c.kind;
  }
}

TEST(Undo, FramePropertiesAndOffsetsComeBack) {
  TestUndoStrip s(8, 6, {1, 2, 3});
  // Frame 1 lies between the two recorded frames and is left out; its delay must still be 11 at
  // the end.
  const int sel[] = {0, 2};
  ASSERT_TRUE(s.PushUndo(UNDO_FRAME_PROPS, 2, sel));
  for (int i : sel) {
    CGifFrame* f = s.doc.GetFrame(i);
    f->m_nLeft = 50;
    f->m_nTop = 60;
    f->m_nDisposal = 3;
    f->m_bTransparent = TRUE;
    f->m_nTransIndex = 9;
    f->m_nDelay = 99;
  }
  s.OnEditUndo();
  for (int i : sel) {
    const CGifFrame* f = s.doc.GetFrame(i);
    EXPECT_EQ(f->m_nLeft, i);
    EXPECT_EQ(f->m_nTop, 2 * i);
    EXPECT_EQ(f->m_nDisposal, 0);
    EXPECT_EQ(f->m_bTransparent, FALSE);
    EXPECT_EQ(f->m_nTransIndex, -1);
    EXPECT_EQ(f->m_nDelay, 10 + i);
  }
  // The list was not cleared before, so this also shows that the snapshot sent the preview
  // nothing. With the frame count unchanged, a repaint is enough.
  EXPECT_EQ(s.To(kPreview),
            (std::vector<Sent>{{kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0}}));
  s.OnEditRedo();
  EXPECT_EQ(s.doc.GetFrame(2)->m_nDelay, 99);
  EXPECT_EQ(s.doc.GetFrame(2)->m_nTransIndex, 9);
  EXPECT_EQ(s.doc.GetFrame(1)->m_nDelay, 11);
}

TEST(Undo, CanvasSizeChangesKeepTheSelectionAndReachThePreview) {
  // A canvas crop and an animation-properties edit both restore the canvas; the preview hears
  // the restored width and height either way.
  for (LONG kind : {UNDO_CROP, UNDO_ANIM_PROPS}) {
    TestUndoStrip s(8, 6, {1, 2, 3});
    s.SelectTile(0);
    s.SelectTile(2);
    std::vector<int> all{0, 1, 2};
    // A crop touches the images of all three frames and records them; the animation properties
    // belong to the document, so one index will do.
    ASSERT_TRUE(s.PushUndo(kind, kind == UNDO_CROP ? 3 : 1, all.data()));
    if (kind == UNDO_CROP) {
      for (int i : all) {
        CGifFrame* f = s.doc.GetFrame(i);
        // Frame 1 becomes 3 × 2 with fill 51, which undo must turn back into 8 × 6 with fill 2.
        f->SetImage(Filled(3, 2, static_cast<BYTE>(50 + i)));
        f->m_nLeft = 0;
        f->m_nTop = 0;
      }
    } else {
      s.doc.m_bLoopForever = FALSE;
      s.doc.m_nRepeatCount = 4;
    }
    s.StoreSelection();
    s.doc.SetScreenWidth(3, FALSE);
    s.doc.SetScreenHeight(2, FALSE);
    // The tiles take their size from the canvas, so they are laid out anew between storing and
    // restoring the selection.
    s.LayoutTiles();
    s.RestoreSelection();
    s.sent.clear();

    s.OnEditUndo();
    EXPECT_EQ(s.doc.m_nScreenWidth, 8) << kind;
    EXPECT_EQ(s.doc.m_nScreenHeight, 6) << kind;
    EXPECT_EQ(s.m_nTileWidth, 8) << kind;
    EXPECT_EQ(s.GetSelIndices(), (std::vector<int>{0, 2})) << kind;
    // Exactly two messages, width before height, and no frame count.
    EXPECT_EQ(s.To(kPreview),
              (std::vector<Sent>{{kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, 8},
                                 {kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_HEIGHT, 6}}))
        << kind;
    EXPECT_GE(s.invalidations, 1) << kind;
    if (kind == UNDO_CROP) {
      EXPECT_EQ(FirstPixel(s.doc.GetFrame(1)), 2);
      EXPECT_EQ(s.doc.GetFrame(1)->m_nWidth, 8);
      EXPECT_EQ(s.doc.GetFrame(1)->m_nLeft, 1);
    } else {
      EXPECT_EQ(s.doc.m_bLoopForever, TRUE);
      EXPECT_EQ(s.doc.m_nRepeatCount, 0);
    }

    s.sent.clear();
    s.OnEditRedo();
    EXPECT_EQ(s.doc.m_nScreenWidth, 3) << kind;
    EXPECT_EQ(s.GetSelIndices(), (std::vector<int>{0, 2})) << kind;
    EXPECT_EQ(s.To(kPreview),
              (std::vector<Sent>{{kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, 3},
                                 {kPreview, WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_HEIGHT, 2}}))
        << kind;
    if (kind == UNDO_CROP) {
      EXPECT_EQ(FirstPixel(s.doc.GetFrame(1)), 51);
    }
  }
}

// Undo, redo and undo of palette and transform steps hand the same blocks back and forth; a
// new edit and the end of the view then free every block and palette exactly once (the
// sanitizer build's leak checker and its double-free checks watch this).
TEST(Undo, EveryImageAndPaletteHasExactlyOneOwner) {
  // Measured before the strip exists; the inner block ends its life before the second measurement
  // at the bottom.
  const std::size_t baseline = GlobalMemoryInUse();
  {
    TestUndoStrip s(8, 6, {1, 2, 3});
    EditPalette(s, 1, 200);
    HPALETTE edited = s.doc.GetFrame(1)->m_hPalette;
    s.OnEditUndo();
    EXPECT_EQ(TableRed(s.doc.GetFrame(1)->m_hDIB), 0);
    EXPECT_NE(s.doc.GetFrame(1)->m_hPalette, edited);
    s.OnEditRedo();
    EXPECT_EQ(TableRed(s.doc.GetFrame(1)->m_hDIB), 200);
    // The very same handle returns, so undo and redo exchange palettes between frame and record
    // instead of copying them.
    EXPECT_EQ(s.doc.GetFrame(1)->m_hPalette, edited);
    s.OnEditUndo();
    EXPECT_EQ(TableRed(s.doc.GetFrame(1)->m_hDIB), 0);

    // Pushed while the palette step is still undone, so that step and its redo side are dropped
    // here while the frame keeps the image it shows.
    Transform(s, 2, 6, 8, 9);
    EXPECT_EQ(s.doc.GetFrame(2)->m_nWidth, 6);
    s.OnEditUndo();
    EXPECT_EQ(s.doc.GetFrame(2)->m_nWidth, 8);
    EXPECT_EQ(FirstPixel(s.doc.GetFrame(2)), 3);
    s.OnEditRedo();
    EXPECT_EQ(FirstPixel(s.doc.GetFrame(2)), 9);
    s.OnEditUndo();
    EXPECT_EQ(FirstPixel(s.doc.GetFrame(2)), 3);

    // A new edit drops the step just undone (its images are the frames' again) and the redo
    // step (which owns the transformed image).
    Delete(s, {0});
    // The pair ends on a redo, so the view closes with two frames in the document and the deleted
    // one held by the undo record.
    s.OnEditUndo();
    s.OnEditRedo();
  }
  EXPECT_EQ(GlobalMemoryInUse(), baseline);
}

TEST(Undo, ASnapshotThatCannotCopyAnImageChangesNothing) {
  testsupport::ScriptedUiServices ui;
  TestUndoStrip s(8, 6, {1, 2, 3});
  const int one = 1;
  ASSERT_TRUE(s.PushUndo(UNDO_OFFSET, 1, &one));
  s.doc.GetFrame(1)->m_nLeft = 30;

  for (LONG kind : {UNDO_DELETE, UNDO_PALETTE}) {
    // Leaves room for 16 more bytes, less than a bitmap header alone, so copying even one 8 × 6
    // image fails.
    SetGlobalMemoryLimit(GlobalMemoryInUse() + 16);
    const int sel[] = {0, 2};
    EXPECT_FALSE(s.PushUndo(kind, 2, sel)) << kind;
    // Zero lifts the limit again; without this the later steps would fail too.
    SetGlobalMemoryLimit(0);
    // The earlier step survives, and the user hears why the edit was not made.
    EXPECT_EQ(FlagsOf(s), kAfterPush);
    ASSERT_EQ(s.m_arrUndo.size(), 1u);
    EXPECT_EQ(s.m_arrUndo[0]->nKind, UNDO_OFFSET);
    EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_OUT_OF_MEMORY});
    // Cleared so that the second kind must report its own failure, once.
    ui.ClearMessages();
  }
  s.OnEditUndo();
  EXPECT_EQ(s.doc.GetFrame(1)->m_nLeft, 1);
}

TEST(Undo, AReplayThatCannotRebuildAFrameChangesNothing) {
  testsupport::ScriptedUiServices ui;
  TestUndoStrip s(8, 6, {1, 2, 3});
  Delete(s, {0, 2});
  SetGlobalMemoryLimit(GlobalMemoryInUse() + 16);
  s.OnEditUndo();
  SetGlobalMemoryLimit(0);
  // Neither of the two deleted frames came back: a half-finished replay would show 2 here.
  EXPECT_EQ(s.doc.GetFrameCount(), 1);
  EXPECT_EQ(FlagsOf(s), kAfterPush);
  EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_OUT_OF_MEMORY});
  // The failed attempt kept its record, so the same undo works once memory is available.
  s.OnEditUndo();
  EXPECT_EQ(s.doc.GetFrameCount(), 3);
}

}  // namespace

// Undoing or redoing after a save leaves the animation different from the file: closing must
// still ask, or the user loses the state they went back to.
TEST(Undo, UndoAndRedoAfterASaveMarkTheDocumentModified) {
  const int one = 1;
  const int order = 0;
  struct Case {
    const char* name;
    LONG nKind;
    const int* indices;
    int n;
  };
  const Case cases[] = {
      {"offset", UNDO_OFFSET, &one, 1},
      {"delete", UNDO_DELETE, &one, 1},
      {"frame properties", UNDO_FRAME_PROPS, &one, 1},
      {"order", UNDO_ORDER, &order, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestUndoStrip s(8, 6, {1, 2, 3});
    ASSERT_TRUE(s.PushUndo(c.nKind, c.n, c.indices));
    // The deletion really removes the frame so that undo has something to put back; for the other
    // kinds a changed left is enough, as this test looks at the modified flag alone.
    if (c.nKind == UNDO_DELETE) {
      s.doc.RemoveFrames(&one, 1);
      s.RefreshLayout(FALSE);
    } else {
      s.doc.GetFrame(1)->m_nLeft = 40;
    }
    s.doc.SetModifiedFlag(FALSE);  // saved
    s.OnEditUndo();
    EXPECT_TRUE(s.doc.IsModified());
    // Cleared a second time, so redo has to set the flag itself and cannot pass on what the undo
    // left.
    s.doc.SetModifiedFlag(FALSE);
    s.OnEditRedo();
    EXPECT_TRUE(s.doc.IsModified());
  }
}

// Pixel (0, 0) of every frame, in order.
std::vector<int> Fills(const TestUndoStrip& s) {
  std::vector<int> out;
  for (int i = 0; i < s.doc.GetFrameCount(); ++i) out.push_back(FirstPixel(s.doc.GetFrame(i)));
  return out;
}

void MoveLeft(TestUndoStrip& s, int index, LONG left) {
  ASSERT_TRUE(s.PushUndo(UNDO_OFFSET, 1, &index));
  s.doc.GetFrame(index)->m_nLeft = left;
}

TEST(UndoLevels, UndoWalksBackAndRedoForwardUpToTheLevels) {
  TestUndoStrip s(8, 6, {1, 2, 3});
  s.SetUndoLevels(3);
  for (LONG left : {10, 20, 30, 40}) MoveLeft(s, 1, left);
  // The first edit fell out of three levels.
  std::vector<LONG> seen;
  while (s.m_bCanUndo) {
    s.OnEditUndo();
    seen.push_back(s.doc.GetFrame(1)->m_nLeft);
  }
  EXPECT_EQ(seen, (std::vector<LONG>{30, 20, 10}));
  s.OnEditUndo();
  EXPECT_EQ(s.doc.GetFrame(1)->m_nLeft, 10);
  EXPECT_EQ(s.GetRedoDepth(), 3);
  seen.clear();
  while (s.m_bCanRedo) {
    s.OnEditRedo();
    seen.push_back(s.doc.GetFrame(1)->m_nLeft);
  }
  EXPECT_EQ(seen, (std::vector<LONG>{20, 30, 40}));

  // A new edit in the middle drops both undone steps.
  s.OnEditUndo();
  s.OnEditUndo();
  MoveLeft(s, 1, 99);
  EXPECT_FALSE(s.m_bCanRedo);
  EXPECT_EQ(s.GetUndoDepth(), 2);
  s.OnEditUndo();
  EXPECT_EQ(s.doc.GetFrame(1)->m_nLeft, 20);
  s.OnEditUndo();
  EXPECT_EQ(s.doc.GetFrame(1)->m_nLeft, 10);
  EXPECT_FALSE(s.m_bCanUndo);
}

TEST(UndoLevels, OlderStepsSurviveFramesRebuiltByLaterUndos) {
  // Undoing the deletion makes new frame objects and images; the reorder, the palette edit and
  // the turn below it must still find their frames, and every block one owner, on every walk.
  const std::size_t baseline = GlobalMemoryInUse();
  {
    TestUndoStrip s(8, 6, {1, 2, 3});
    s.SetUndoLevels(10);
    s.doc.InsertFrame(1, stripfixture::MakeFrame(8, 6, 0, 0, std::vector<BYTE>(48, 50)), FALSE, 0,
                      0);
    s.RefreshLayout(FALSE);
    const int one = 1;
    ASSERT_TRUE(s.PushUndo(UNDO_INSERT, 1, &one));
    Transform(s, 1, 6, 8, 60);
    EditPalette(s, 1, 200);
    const std::vector<CGifFrame*> o = s.Order();
    ASSERT_TRUE(s.PushUndo(UNDO_ORDER, 0, nullptr));
    s.doc.m_frameList = {o[3], o[1], o[2], o[0]};
    Delete(s, {1});
    const std::vector<int> final{3, 2, 1};

    const std::vector<std::vector<int>> back{
        {3, 60, 2, 1}, {1, 60, 2, 3}, {1, 60, 2, 3}, {1, 50, 2, 3}, {1, 2, 3}};
    for (int walk = 0; walk < 2; ++walk) {
      EXPECT_EQ(Fills(s), final);
      for (const std::vector<int>& expect : back) {
        ASSERT_TRUE(s.m_bCanUndo);
        s.OnEditUndo();
        EXPECT_EQ(Fills(s), expect) << "walk " << walk;
      }
      EXPECT_FALSE(s.m_bCanUndo);
      for (int i = 0; i < 5; ++i) s.OnEditRedo();
      EXPECT_FALSE(s.m_bCanRedo);
    }
    EXPECT_EQ(Fills(s), final);
    // The edited frame comes back with its deletion undone, its new colour with it.
    s.OnEditUndo();
    s.OnEditUndo();
    EXPECT_EQ(TableRed(s.doc.GetFrame(1)->m_hDIB), 200);
    s.OnEditUndo();
    EXPECT_EQ(TableRed(s.doc.GetFrame(1)->m_hDIB), 0);
    // A new edit here drops the three undone steps.
    MoveLeft(s, 0, 5);
  }
  EXPECT_EQ(GlobalMemoryInUse(), baseline);
}

TEST(UndoLevels, TheOldestStepsGiveWayToTheMemoryBudget) {
  TestUndoStrip s(8, 6, {1, 2, 3});
  s.SetUndoLevels(100);
  const std::uint64_t frames = 3 * GlobalSize(s.doc.GetFrame(0)->m_hDIB);
  // Each turn leaves a 64 × 64 image to its step: room for about four of them.
  SetMemoryBudget(frames + 4 * 64 * 64 + 4 * 64 * 64 / 2);
  for (int i = 0; i < 12; ++i) Transform(s, 0, 64, 64, static_cast<BYTE>(i + 10));
  const int depth = s.GetUndoDepth();
  EXPECT_GE(depth, 2);
  EXPECT_LT(depth, 12);
  EXPECT_LE(frames + s.GetUndoMemory(), GetMemoryBudget() + GlobalSize(s.doc.GetFrame(0)->m_hDIB));
  for (int i = 0; i < depth; ++i) s.OnEditUndo();
  EXPECT_EQ(FirstPixel(s.doc.GetFrame(0)), 21 - depth);
  SetMemoryBudget(0);

  // Fewer levels drop the oldest at once; one level is the single flipping step again.
  s.OnEditRedo();
  s.OnEditRedo();
  s.SetUndoLevels(1);
  EXPECT_EQ(s.GetUndoDepth(), 1);
  EXPECT_EQ(s.GetRedoDepth(), 0);
  s.OnEditUndo();
  EXPECT_TRUE(s.m_bCanRedo);
  EXPECT_FALSE(s.m_bCanUndo);
}
