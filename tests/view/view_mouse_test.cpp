// SPDX-License-Identifier: GPL-3.0-or-later
// The left mouse button on the frame view: selection, the three mouse modes, and undoing
// what they did with Ctrl+Z.

#include <gtest/gtest.h>

#include <QTest>

#include "platform/framework/private_messages.h"
#include "preview/dialog/preview_dlg.h"
#include "res/command_ids.h"
#include "support/test_support.h"
#include "view_harness.h"

using viewharness::ViewHarness;

namespace {

constexpr int kW = 40, kH = 30;

// Eight 40 × 30 frames side by side, each filled with its index + 1.
struct MouseHarness : ViewHarness {
  MouseHarness() : ViewHarness(kW, kH, {1, 2, 3, 4, 5, 6, 7, 8}, 600, 200) {
    view->m_pActiveView = view;
    doc.SetModifiedFlag(FALSE);
  }
  QWidget* Port() const { return view->GetViewport(); }
  // A point of tile i, dx and dy from its corner, in window coordinates.
  QPoint At(int i, int dx = 5, int dy = 5) const {
    const RECT& rc = view->m_arrTiles[static_cast<std::size_t>(i)]->rcTile;
    return QPoint(rc.left + dx, rc.top + dy);
  }
  void Press(QPoint p, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(Port(), Qt::LeftButton, mods, p);
  }
  void Move(QPoint p) { QTest::mouseMove(Port(), p); }
  void Release(QPoint p, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(Port(), Qt::LeftButton, mods, p);
  }
  void Click(int i, Qt::KeyboardModifiers mods = {}) {
    Press(At(i), mods);
    Release(At(i), mods);
  }
  void Drag(QPoint from, QPoint to) {
    Press(from);
    Move(QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
    Move(to);
    Release(to);
  }
  void CtrlZ() { QTest::keyClick(Port(), Qt::Key_Z, Qt::ControlModifier); }
  std::vector<int> Sel() const { return view->GetSelIndices(); }
  const CGifFrame* Frame(int i) const { return doc.GetFrame(i); }
};

TEST(FrameViewMouse, ClicksSelectAsAFileManagerDoes) {
  MouseHarness h;
  ASSERT_TRUE(h.exposed);
  h.Click(2);
  h.Click(5, Qt::ShiftModifier);
  EXPECT_EQ(h.Sel(), (std::vector<int>{2, 3, 4, 5}));
  // The next Shift+click ranges from the tile clicked last.
  h.Click(7, Qt::ShiftModifier);
  EXPECT_EQ(h.Sel(), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(h.view->m_nCurFrame, 7);

  // A click beside every tile empties the selection and makes frame 0 current.
  h.Press(QPoint(2, 2));
  h.Release(QPoint(2, 2));
  EXPECT_TRUE(h.Sel().empty());
  EXPECT_EQ(h.view->m_nCurFrame, 0);
  h.Click(3, Qt::ShiftModifier);
  EXPECT_EQ(h.Sel(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(h.view->m_nSelCount, 4);

  // Ctrl adds a tile at once, and takes one away only when the button goes up over it.
  h.Click(6, Qt::ControlModifier);
  EXPECT_EQ(h.Sel(), (std::vector<int>{0, 1, 2, 3, 6}));
  h.Press(h.At(1), Qt::ControlModifier);
  EXPECT_EQ(h.Sel().size(), 5u);
  h.Release(h.At(1), Qt::ControlModifier);
  EXPECT_EQ(h.Sel(), (std::vector<int>{0, 2, 3, 6}));
  h.Press(h.At(2), Qt::ControlModifier);
  h.Release(h.At(4, 1, 1), Qt::ControlModifier);
  EXPECT_EQ(h.Sel(), (std::vector<int>{0, 2, 3, 6}));

  std::vector<UINT> refreshes = h.framePage.Messages();
  EXPECT_FALSE(refreshes.empty());
  for (UINT m : refreshes) EXPECT_EQ(m, WM_FRAMEPAGE_REFRESH);
}

TEST(FrameViewMouse, APressOnASelectedTileCollapsesTheSelectionOnlyAtButtonUp) {
  MouseHarness h;
  h.Click(1);
  h.Click(3, Qt::ShiftModifier);
  h.Press(h.At(2));
  EXPECT_EQ(h.Sel(), (std::vector<int>{1, 2, 3}));
  h.Release(h.At(2));
  EXPECT_EQ(h.Sel(), std::vector<int>{2});

  // Leaving the pressed tile ends the press: the selection stays, nothing is pending, and the
  // next click is a fresh one.
  h.Click(1);
  h.Click(3, Qt::ShiftModifier);
  h.Press(h.At(2));
  h.Move(h.At(2, 20, 10));
  h.Move(h.At(4, 20, 10));
  EXPECT_EQ(h.Sel(), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(h.view->m_bPendingSelect);
  EXPECT_FALSE(h.view->m_bDragPending);
  h.Release(h.At(4, 20, 10));
  EXPECT_EQ(h.Sel(), (std::vector<int>{1, 2, 3}));
  h.Click(5);
  EXPECT_EQ(h.Sel(), std::vector<int>{5});
}

TEST(FrameViewMouse, MovingAtZoom200ShiftsEverySelectedFrameByHalfTheDrag) {
  MouseHarness h;
  h.Run(ID_VIEW_ZOOM_IN);
  ASSERT_EQ(h.view->m_nZoom, 200);
  h.Click(0);
  h.Click(1, Qt::ShiftModifier);
  h.Run(ID_TOOLS_MOVE_IMAGE);
  h.view->m_bNewNudgeStep = FALSE;
  h.Drag(h.At(0, 20, 20), h.At(0, 30, 20));
  EXPECT_EQ(h.Frame(0)->m_nLeft, 5);
  EXPECT_EQ(h.Frame(1)->m_nLeft, 5);
  EXPECT_EQ(h.Frame(1)->m_nTop, 0);
  EXPECT_EQ(h.Frame(2)->m_nLeft, 0);
  // The move was one-shot, and a later nudge starts its own undo step.
  EXPECT_FALSE(h.view->m_bMoveImageMode);
  EXPECT_TRUE(h.view->m_bNewNudgeStep);
  EXPECT_EQ(h.view->m_pMoveOrigins, nullptr);
  EXPECT_TRUE(h.doc.IsModified());

  // Ctrl+Z three times: undo, redo, undo.
  for (LONG left : {0, 5, 0}) {
    h.CtrlZ();
    EXPECT_EQ(h.Frame(0)->m_nLeft, left);
    EXPECT_EQ(h.Frame(1)->m_nLeft, left);
  }
}

TEST(FrameViewMouse, CropImageCutsTheSelectedFramesToTheBand) {
  MouseHarness h;
  h.Click(1);
  h.Click(2, Qt::ShiftModifier);
  h.Run(ID_TOOLS_CROP_IMAGE);
  h.Press(h.At(1, 5, 4));
  h.Move(h.At(1, 10, 10));
  // The band shows in both selected tiles while it is dragged, and nowhere else.
  const COLORREF fill2 = h.Shown(h.At(2, 7, 7).x(), h.At(2, 7, 7).y());
  EXPECT_NE(h.Shown(h.At(2, 5, 4).x(), h.At(2, 5, 4).y()), fill2);
  EXPECT_EQ(h.Shown(h.At(3, 5, 4).x(), h.At(3, 5, 4).y()),
            h.Shown(h.At(3, 7, 7).x(), h.At(3, 7, 7).y()));
  h.Move(h.At(1, 15, 12));
  h.Release(h.At(1, 15, 12));
  for (int i : {1, 2}) {
    EXPECT_EQ(h.Frame(i)->m_nLeft, 5) << i;
    EXPECT_EQ(h.Frame(i)->m_nTop, 4) << i;
    EXPECT_EQ(h.Frame(i)->m_nWidth, 10) << i;
    EXPECT_EQ(h.Frame(i)->m_nHeight, 8) << i;
  }
  EXPECT_EQ(h.Frame(0)->m_nWidth, kW);
  EXPECT_FALSE(h.view->m_bCropImageMode);
  EXPECT_EQ(h.view->m_nBandTile, -1);
  // The band is gone from the screen: the tile shows the cut image on white.
  EXPECT_EQ(h.Shown(h.At(2, 5, 4).x(), h.At(2, 5, 4).y()), fill2);
  EXPECT_EQ(h.Shown(h.At(2, 2, 2).x(), h.At(2, 2, 2).y()), GetSysColor(COLOR_WINDOW));

  h.CtrlZ();
  EXPECT_EQ(h.Frame(2)->m_nWidth, kW);
  EXPECT_EQ(h.Frame(2)->m_nLeft, 0);
  EXPECT_EQ(h.Sel(), (std::vector<int>{1, 2}));
}

TEST(FrameViewMouse, ABandWithoutWidthCutsNothingButEndsTheMode) {
  MouseHarness h;
  h.Click(1);
  h.Run(ID_TOOLS_CROP_IMAGE);
  h.Drag(h.At(1, 5, 5), h.At(1, 5, 20));
  EXPECT_EQ(h.Frame(1)->m_nWidth, kW);
  EXPECT_FALSE(h.view->m_bCanUndo);
  EXPECT_FALSE(h.view->m_bCropImageMode);
  EXPECT_FALSE(h.doc.IsModified());
}

TEST(FrameViewMouse, CropCanvasCutsEveryFrameAndUndoKeepsTheSelection) {
  MouseHarness h;
  h.Click(3);
  h.Click(5, Qt::ControlModifier);
  h.Run(ID_TOOLS_CROP_CANVAS);
  EXPECT_TRUE(h.State(ID_TOOLS_CROP_CANVAS).m_nCheck);
  // From the lower right to the upper left; a press on a selected tile keeps the selection.
  h.Drag(h.At(5, 30, 25), h.At(5, 10, 5));
  EXPECT_EQ(h.doc.m_nScreenWidth, 20);
  EXPECT_EQ(h.doc.m_nScreenHeight, 20);
  EXPECT_EQ(h.view->m_nTileWidth, 20);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(h.Frame(i)->m_nWidth, 20) << i;
    EXPECT_EQ(h.Frame(i)->m_nLeft, 0) << i;
  }
  EXPECT_EQ(h.Sel(), (std::vector<int>{3, 5}));
  EXPECT_FALSE(h.view->m_bCropCanvasMode);
  EXPECT_EQ(h.animPage.Messages(), std::vector<UINT>{WM_ANIMPAGE_REFRESH});

  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(h.doc.m_nScreenWidth, kW);
  EXPECT_EQ(h.view->m_nTileWidth, kW);
  EXPECT_EQ(h.Sel(), (std::vector<int>{3, 5}));
  EXPECT_FALSE(h.State(ID_EDIT_UNDO).m_bEnabled);
  EXPECT_TRUE(h.State(ID_EDIT_REDO).m_bEnabled);
}

TEST(FrameViewMouse, ALostCaptureEndsTheBandAtTheNextHover) {
  MouseHarness h;
  h.Click(1);
  const QPoint corner = h.At(1, 5, 4);
  const COLORREF before = h.Shown(corner.x(), corner.y());
  h.Run(ID_TOOLS_CROP_IMAGE);
  h.Press(corner);
  h.Move(h.At(1, 20, 20));
  EXPECT_NE(h.Shown(corner.x(), corner.y()), before);
  CWnd::ReleaseCapture();
  // Now the button goes up somewhere else, and the pointer comes back.
  h.Release(h.At(4));
  h.Move(h.At(1, 25, 25));
  EXPECT_EQ(h.Shown(corner.x(), corner.y()), before);
  EXPECT_EQ(h.view->m_nBandTile, -1);
  EXPECT_FALSE(h.view->m_bCropImageMode);
  EXPECT_EQ(h.view->m_nCursorKind, 0);
  EXPECT_EQ(h.Frame(1)->m_nWidth, kW);
}

TEST(FrameViewMouse, ModeCommandsExcludeEachOtherAndNeedASelection) {
  MouseHarness h;
  struct Expect {
    bool cropImageEnabled, cropImage, moveImage, cropCanvas;
  };
  auto check = [&h](const char* step, Expect e) {
    EXPECT_EQ(h.State(ID_TOOLS_CROP_IMAGE).m_bEnabled, e.cropImageEnabled) << step;
    EXPECT_EQ(h.State(ID_TOOLS_MOVE_IMAGE).m_bEnabled, e.cropImageEnabled) << step;
    EXPECT_EQ(h.State(ID_TOOLS_CROP_CANVAS).m_bEnabled, TRUE) << step;
    EXPECT_EQ(h.State(ID_TOOLS_CROP_IMAGE).m_nCheck != 0, e.cropImage) << step;
    EXPECT_EQ(h.State(ID_TOOLS_MOVE_IMAGE).m_nCheck != 0, e.moveImage) << step;
    EXPECT_EQ(h.State(ID_TOOLS_CROP_CANVAS).m_nCheck != 0, e.cropCanvas) << step;
  };
  check("nothing selected", {false, false, false, false});
  h.Click(2);
  h.Run(ID_TOOLS_MOVE_IMAGE);
  check("move", {true, false, true, false});
  h.Run(ID_TOOLS_CROP_IMAGE);
  check("crop image turns move off", {true, true, false, false});
  h.Run(ID_TOOLS_CROP_CANVAS);
  check("crop canvas turns crop image off", {true, false, false, true});
  h.Run(ID_TOOLS_CROP_CANVAS);
  check("crop canvas toggles", {true, false, false, false});
  h.Run(ID_TOOLS_CROP_IMAGE);
  h.view->ClearSelection();
  check("an empty selection ends crop image", {false, false, false, false});
  EXPECT_FALSE(h.view->m_bCropImageMode);
}

TEST(FrameViewMouse, TheCursorFollowsTheModeAndTheTileUnderThePointer) {
  MouseHarness h;
  h.Click(2);
  struct Case {
    UINT mode;
    int tile;
    int kind;
  };
  const Case cases[] = {{ID_TOOLS_CROP_IMAGE, 2, 1},
                        {ID_TOOLS_CROP_IMAGE, 3, 0},
                        {ID_TOOLS_CROP_CANVAS, 3, 1},
                        {ID_TOOLS_MOVE_IMAGE, 2, 2},
                        {ID_TOOLS_MOVE_IMAGE, 4, 0}};
  int dx = 6;
  for (const Case& c : cases) {
    h.Run(c.mode);
    h.Move(h.At(c.tile, ++dx, 7));  // a new place each time, or no move reaches the view
    EXPECT_EQ(h.view->m_nCursorKind, c.kind) << c.mode << " over " << c.tile;
    const Qt::CursorShape shape = c.kind == 1   ? Qt::CrossCursor
                                  : c.kind == 2 ? Qt::SizeAllCursor
                                                : Qt::ArrowCursor;
    EXPECT_EQ(h.Port()->cursor().shape(), shape) << c.mode << " over " << c.tile;
    h.Run(c.mode);  // off again
  }
  // An inactive view shows no mode cursor.
  h.view->m_pActiveView = nullptr;
  h.Run(ID_TOOLS_MOVE_IMAGE);
  h.Move(h.At(2, 8, 8));
  EXPECT_EQ(h.view->m_nCursorKind, 0);
}

// The document's save asks its view to cut frames that stick out of the canvas.
TEST(FrameViewMouse, ASaveAnsweredYesClipsFramesThroughTheView) {
  testsupport::TempDir dir;
  MouseHarness h;
  h.doc.GetFrame(2)->m_nLeft = -15;
  h.services.Answer({IDYES});
  const std::string path = dir.file("out.gif");
  ASSERT_TRUE(h.doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(h.Frame(2)->m_nLeft, 0);
  EXPECT_EQ(h.Frame(2)->m_nWidth, kW - 15);
  EXPECT_EQ(h.services.PendingAnswers(), 0u);
}

// An open preview follows the canvas through a crop, its undo, and the undo of an
// animation-properties edit that changed the canvas.
TEST(FrameViewMouse, AnOpenPreviewFollowsTheCanvasThroughUndo) {
  MouseHarness h;
  h.view->OnViewPreview();
  ASSERT_NE(h.view->m_pPreviewDlg, nullptr);
  const CPlaybackEngine& engine = h.view->m_pPreviewDlg->m_engine;
  h.Click(0);
  h.Run(ID_TOOLS_CROP_CANVAS);
  h.Drag(h.At(0, 2, 2), h.At(0, 12, 9));
  EXPECT_EQ(engine.m_nCanvasWidth, 10);
  EXPECT_EQ(engine.m_nCanvasHeight, 7);
  h.CtrlZ();
  EXPECT_EQ(engine.m_nCanvasWidth, kW);
  EXPECT_EQ(engine.m_nCanvasHeight, kH);

  ASSERT_TRUE(h.view->PushUndo(UNDO_ANIM_PROPS, 0, nullptr));
  h.doc.SetScreenWidth(60, TRUE);
  h.view->m_pPreviewDlg->SendMessage(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, 60);
  h.CtrlZ();
  EXPECT_EQ(h.doc.m_nScreenWidth, kW);
  EXPECT_EQ(engine.m_nCanvasWidth, kW);
  h.CtrlZ();
  EXPECT_EQ(engine.m_nCanvasWidth, 60);
}

// Undo draws while it holds a window DC: the strip must still show the frames it brought back
// at once, without waiting for a paint.
TEST(FrameViewMouse, UndoRedrawsTheStripAtOnce) {
  ViewHarness h(4, 4, {1, 2, 3, 4, 5});
  const int gone[] = {1, 3};
  ASSERT_TRUE(h.view->PushUndo(UNDO_DELETE, 2, gone));
  h.doc.RemoveFrames(gone, 2);
  h.view->RefreshLayout(TRUE);
  h.Painted(0, 0);
  h.Run(ID_EDIT_UNDO);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(h.Shown(6 + 12 * i, 10), stripfixture::EntryColor(i + 1)) << i;
  h.Run(ID_EDIT_REDO);
  EXPECT_EQ(h.Shown(6 + 12 * 1, 10), stripfixture::EntryColor(3));
}

}  // namespace
