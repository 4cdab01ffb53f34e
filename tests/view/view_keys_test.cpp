// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and the current frame of the view.

#include <gtest/gtest.h>

#include <QTest>

#include "platform/framework/private_messages.h"
#include "res/command_ids.h"
#include "view_harness.h"

using viewharness::ViewHarness;

namespace {

// Sends key presses, menu commands and frame combo choices to the view, then checks the current
// frame, the selection, the scroll position and the document. Each test builds its own
// ViewHarness, so no state passes between them. Keys go to the viewport inside the view, not to
// the view itself. The current frame and the selection are separate state, so a test sets
// m_nCurFrame and calls SelectTile independently.
void Press(ViewHarness& h, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(h.view->GetViewport(), key, mods);
}

TEST(FrameKeys, ArrowsStepAlongTheStripOnly) {
  struct Case {
    int mode;
    int cur;
    Qt::Key key;
    int expectCur;  // and the selection is that frame alone, unless nothing happened
    bool moved;
  };
  const Case cases[] = {
      {kTileModeHorizontal, 3, Qt::Key_Left, 2, true},
      {kTileModeHorizontal, 3, Qt::Key_Up, 3, false},
      {kTileModeHorizontal, 3, Qt::Key_Right, 4, true},
      {kTileModeHorizontal, 5, Qt::Key_Right, 5, false},  // the last frame
      {kTileModeHorizontal, 0, Qt::Key_Left, 0, false},
      {kTileModeVertical, 3, Qt::Key_Up, 2, true},
      {kTileModeVertical, 3, Qt::Key_Down, 4, true},
      {kTileModeVertical, 3, Qt::Key_Left, 3, false},
      {kTileModeHorizontal, -1, Qt::Key_Right, -1, false},  // no current frame
  };
  for (const Case& c : cases) {
    ViewHarness h(10, 10, {1, 2, 3, 4, 5, 6});
    h.view->ApplyTileMode(c.mode);
    h.view->m_nCurFrame = c.cur;
    // Tiles 1 and 5 are never the expected frame of a case that moves, so a selection left over
    // from here cannot pass for the result of a step.
    h.view->SelectTile(1);
    h.view->SelectTile(5);
    Press(h, c.key);
    EXPECT_EQ(h.view->m_nCurFrame, c.expectCur) << c.mode << " " << c.cur << " " << c.key;
    if (c.moved) {
      EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{c.expectCur});
      EXPECT_EQ(h.framePage.Messages(), std::vector<UINT>{WM_FRAMEPAGE_REFRESH});
    } else {
      EXPECT_EQ(h.view->GetSelIndices(), (std::vector<int>{1, 5})) << c.key;
      EXPECT_TRUE(h.framePage.log.empty());
    }
  }
}

TEST(FrameKeys, AStepAfterFramesWentLandsOnTheLastFrame) {
  ViewHarness h(10, 10, {1, 2, 3, 4, 5, 6, 7, 8});
  h.view->m_nCurFrame = 7;
  h.view->SelectTile(5);
  h.view->SelectTile(6);
  h.view->SelectTile(7);
  // Eight frames less three leaves indices 0 to 4, while m_nCurFrame stays at 7. The step left
  // would give 6, still past the end, so it lands on 4.
  h.Run(ID_FRAME_DELETE);
  EXPECT_EQ(h.view->m_nCurFrame, 7);
  Press(h, Qt::Key_Left);
  EXPECT_EQ(h.view->m_nCurFrame, 4);
  EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{4});
}

TEST(FrameKeys, NudgesInMoveModeAreOneUndoStep) {
  ViewHarness h(10, 10, {1, 2, 3});
  h.view->SelectTile(1);
  h.view->SelectTile(2);
  h.view->m_bMoveImageMode = TRUE;
  h.view->m_bNewNudgeStep = TRUE;
  h.view->m_nCurFrame = 1;
  for (int i = 0; i < 3; ++i) Press(h, Qt::Key_Right);
  // Three presses right and one up add up to an offset of (3, -1) on both selected frames; the
  // single undo below has to take back all four.
  Press(h, Qt::Key_Up);
  for (int i : {1, 2}) {
    EXPECT_EQ(h.doc.GetFrame(i)->m_nLeft, 3) << i;
    EXPECT_EQ(h.doc.GetFrame(i)->m_nTop, -1) << i;
  }
  EXPECT_EQ(h.doc.GetFrame(0)->m_nLeft, 0);
  EXPECT_EQ(h.view->m_nCurFrame, 1) << "nudges do not step";
  EXPECT_TRUE(h.doc.IsModified());
  h.Run(ID_EDIT_UNDO);
  for (int i : {1, 2}) {
    EXPECT_EQ(h.doc.GetFrame(i)->m_nLeft, 0) << i;
    EXPECT_EQ(h.doc.GetFrame(i)->m_nTop, 0) << i;
  }
}

TEST(FrameKeys, CtrlZFlipsBetweenUndoAndRedo) {
  ViewHarness h(10, 10, {1, 2, 3});
  h.view->SelectTile(0);
  h.Run(ID_FRAME_DELETE);
  ASSERT_EQ(h.doc.GetFrameCount(), 2);
  // With the undo depth left as the harness gives it, the first press restores the deleted frame,
  // the second deletes it again and the third restores it.
  for (int expected : {3, 2, 3}) {
    Press(h, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(h.doc.GetFrameCount(), expected);
  }
  Press(h, Qt::Key_Z);  // without Ctrl: nothing
  EXPECT_EQ(h.doc.GetFrameCount(), 3);
}

TEST(FrameKeys, WithMoreLevelsCtrlZOnlyWalksBack) {
  ViewHarness h(10, 10, {1, 2, 3, 4});
  h.view->SetUndoLevels(5);
  for (int i = 0; i < 3; ++i) {
    // Start from an empty selection each time, so that each delete takes exactly one frame: 4, 3,
    // 2, 1.
    h.view->ClearSelection();
    h.view->SelectTile(0);
    h.Run(ID_FRAME_DELETE);
  }
  ASSERT_EQ(h.doc.GetFrameCount(), 1);
  // Three deletes give three undos; the fourth press finds nothing left and the count stays at 4.
  for (int expected : {2, 3, 4, 4}) {
    Press(h, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(h.doc.GetFrameCount(), expected) << "Ctrl+Z never redoes here";
  }
  // Ctrl+Shift+Z belongs to redo's menu item, never to undo here.
  h.Run(ID_EDIT_REDO);
  // The redo left 3 frames. An undo would make it 4 and another redo 2, so 3 shows that the key
  // did neither.
  Press(h, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(h.doc.GetFrameCount(), 3);
}

TEST(FrameKeys, TheNextTileOffScreenScrollsInWithASixPixelMargin) {
  // Tiles of 50 every 58 pixels from x = 6 in a 150-pixel-wide window.
  ViewHarness h(50, 20, {1, 2, 3, 4, 5, 6}, 150, 80);
  h.view->m_nCurFrame = 1;
  Press(h, Qt::Key_Right);  // tile 2 starts at 122: its corner shows
  EXPECT_EQ(h.view->GetScrollPosition().x, 0);
  Press(h, Qt::Key_Right);  // tile 3 starts at 180
  // The client width is read from the view, not taken as 150. If it were 150, tile 3 would end at
  // 230 and the scroll would be 230 + 6 - 150 = 86.
  const int client = h.view->GetClientRect().right;
  EXPECT_EQ(h.view->GetScrollPosition().x, 6 + 3 * 58 + 50 + 6 - client);
}

TEST(FrameKeys, TheFrameComboChoosesTheCurrentFrame) {
  ViewHarness h(50, 20, {1, 2, 3, 4, 5, 6, 7, 8}, 150, 80);
  h.view->SelectTile(0);
  h.view->SelectTile(1);
  // Frames start at combo item 2, so item 6 is frame index 4.
  h.view->SelectFromFrameCombo(2 + 4);  // "帧 5"
  EXPECT_EQ(h.view->m_nCurFrame, 4);
  EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{4});
  EXPECT_GT(h.view->GetScrollPosition().x, 0) << "scrolled into view";
  EXPECT_TRUE(h.framePage.log.empty()) << "the page reloads itself";
  h.view->SelectFromFrameCombo(1);  // "不选择"
  EXPECT_EQ(h.view->m_nCurFrame, -1);
  EXPECT_EQ(h.view->m_nSelCount, 0);
  // Item 0 and item 10, which would be index 8 of eight frames, must both leave the view without a
  // current frame.
  h.view->SelectFromFrameCombo(0);
  h.view->SelectFromFrameCombo(2 + 8);  // past the last frame
  EXPECT_EQ(h.view->m_nCurFrame, -1);
}

}  // namespace
