// SPDX-License-Identifier: GPL-3.0-or-later
// The view's context menu and the mouse-mode commands' exclusivity.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "platform/framework/private_messages.h"
#include "platform/ui/popup_menu.h"
#include "res/command_ids.h"
#include "view_harness.h"

using viewharness::ViewHarness;

namespace {

// One entry as it stood when the menu was about to run. Text and state are copied because the
// menu's actions need not outlive the run.
struct ShownItem {
  QString text;
  bool enabled;
};

// Records the menu instead of showing it, and chooses the item with the given command.
class MenuRecorder {
 public:
  // SetPopupMenuRunner hands back the runner it replaces; m_old keeps it and the destructor puts
  // it back, so later tests get the earlier runner. The lambda holds this, so the recorder has to
  // stay in place while it is installed. With choose 0 nothing is triggered.
  explicit MenuRecorder(UINT choose = 0)
      : m_old(SetPopupMenuRunner([this, choose](QMenu& menu, QPoint) {
          shown = true;
          for (QAction* a : menu.actions()) {
            items.push_back({a->isSeparator() ? QString("-") : a->text(), a->isEnabled()});
            // An action without data reads as 0 and can't match, because a choose of 0 is ruled
            // out first. The command runs inside the loop.
            if (choose && a->data().toUInt() == choose) a->trigger();
          }
        })) {}
  ~MenuRecorder() { SetPopupMenuRunner(std::move(m_old)); }
  bool shown = false;
  std::vector<ShownItem> items;

 private:
  PopupMenuRunner m_old;
};

// Tile i of a 20 × 20 strip starts at 6 + 28 i, 10.
QPoint TileCentre(int i) {
  // Tile 1 gives x = 6 + 28 + 10 = 44; y is 10 plus half the height of 20.
  return QPoint(6 + 28 * i + 10, 20);
}

void RightClick(ViewHarness& h, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::mouseClick(h.view->GetViewport(), Qt::RightButton, mods, at);
}

// Nothing is selected beforehand: the right click itself selects tile 1. That tile has a neighbour
// on each side, so both move items are enabled.
TEST(ContextMenu, ListsMenu139WithItsItemsEnabledForOneSelectedTile) {
  ViewHarness h(20, 20, {1, 2, 3});
  MenuRecorder rec;
  RightClick(h, TileCentre(1));
  ASSERT_TRUE(rec.shown);
  std::vector<QString> texts;
  for (const ShownItem& i : rec.items) texts.push_back(i.text);
  EXPECT_EQ(texts, (std::vector<QString>{"剪切(&T)", "复制(&C)", "粘贴(&P)", "删除(&D)", "-",
                                         "插入帧(&M)...", "保存帧(&V)...", "-", "编辑调色板(&A)...",
                                         "选择透明色(&T)...", "-", "上移帧(&U)", "下移帧(&W)"}));
  // Tile 1 alone is selected: cut and copy take it, paste is always there.
  const bool enabled[] = {true,  true, true, true,  false, true, true,
                          false, true, true, false, true,  true};
  for (std::size_t i = 0; i < rec.items.size(); ++i) {
    // The false entries at separator positions only keep the two lists aligned; they aren't
    // compared.
    if (rec.items[i].text != "-") {
      EXPECT_EQ(rec.items[i].enabled, enabled[i]) << i;
    }
  }
}

TEST(ContextMenu, ARightClickOnAnUnselectedTileSelectsItAloneFirst) {
  struct Case {
    const char* name;
    QPoint at;
    Qt::KeyboardModifiers mods;
    std::vector<int> after;
    int cur;
  };
  const Case cases[] = {
      {"unselected tile", TileCentre(2), Qt::NoModifier, {2}, 2},
      {"selected tile", TileCentre(3), Qt::NoModifier, {0, 3}, -1},
      {"with Ctrl", TileCentre(2), Qt::ControlModifier, {0, 3}, -1},
      {"empty space", QPoint(200, 150), Qt::NoModifier, {0, 3}, -1},
  };
  for (const Case& c : cases) {
    // Each case gets its own view, because the click may change the selection. Only a plain click
    // on an unselected tile replaces {0, 3}.
    ViewHarness h(20, 20, {1, 2, 3, 4});
    h.view->SelectTile(0);
    h.view->SelectTile(3);
    MenuRecorder rec;
    RightClick(h, c.at, c.mods);
    EXPECT_TRUE(rec.shown) << c.name;
    EXPECT_EQ(h.view->GetSelIndices(), c.after) << c.name;
    EXPECT_EQ(h.view->m_nCurFrame, c.cur) << c.name;
  }
}

TEST(ContextMenu, TheChosenItemRunsItsCommand) {
  ViewHarness h(20, 20, {1, 2, 3});
  MenuRecorder rec(ID_FRAME_DELETE);
  RightClick(h, TileCentre(1));
  EXPECT_EQ(h.doc.GetFrameCount(), 2);
  EXPECT_TRUE(h.view->m_bCanUndo);
}

TEST(MouseModes, AtMostOneIsOnAndNoneSurvivesAnEmptySelection) {
  ViewHarness h(20, 20, {1, 2});
  h.view->SelectTile(0);
  // Each later mode command must switch off the mode before it.
  h.Run(ID_TOOLS_MOVE_IMAGE);
  h.Run(ID_TOOLS_CROP_CANVAS);
  EXPECT_TRUE(h.view->m_bCropCanvasMode);
  EXPECT_FALSE(h.view->m_bMoveImageMode);
  h.Run(ID_TOOLS_CROP_IMAGE);
  EXPECT_TRUE(h.view->m_bCropImageMode);
  EXPECT_FALSE(h.view->m_bCropCanvasMode);
  EXPECT_EQ(h.State(ID_TOOLS_CROP_IMAGE).m_nCheck, 1);

  // Clearing the selection doesn't end the mode by itself here; the State query that follows does,
  // so it must come before the check of the flag.
  h.view->ClearSelection();
  EXPECT_FALSE(h.State(ID_TOOLS_CROP_IMAGE).m_bEnabled);
  EXPECT_FALSE(h.view->m_bCropImageMode) << "switched off at the next update";
  h.view->SelectTile(1);
  h.Run(ID_TOOLS_MOVE_IMAGE);
  // Set to FALSE first, so that the TRUE expected below shows that ending the mode starts a new
  // nudge step.
  h.view->m_bNewNudgeStep = FALSE;
  h.view->ClearSelection();
  h.State(ID_TOOLS_MOVE_IMAGE);
  EXPECT_FALSE(h.view->m_bMoveImageMode);
  EXPECT_TRUE(h.view->m_bNewNudgeStep);
}

}  // namespace
