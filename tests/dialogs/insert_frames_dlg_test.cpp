// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/insert_frames_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/open_file_dlg.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/help_key.h"
#include "support/test_support.h"

namespace {

// The dialog holding the given names, with the given items selected.
void Fill(CInsertFramesDlg& dlg, const QStringList& names, const std::vector<int>& selected) {
  // Rows are selected only after every name is in, because the indices refer to the finished list.
  // They must be in range: item() returns null for a row that does not exist.
  dlg.OnInitDialog();
  for (const QString& n : names) dlg.AddFile(n);
  for (int i : selected) dlg.m_pList->item(i)->setSelected(true);
}

QStringList ListTexts(const CInsertFramesDlg& dlg) {
  QStringList texts;
  for (int i = 0; i < dlg.m_pList->count(); ++i) texts << dlg.m_pList->item(i)->text();
  return texts;
}

// Walks the rows from the top, so the result is in ascending order whatever order the rows were
// selected in, and can be compared with a plain vector.
std::vector<int> Selected(const CInsertFramesDlg& dlg) {
  std::vector<int> sel;
  for (int i = 0; i < dlg.m_pList->count(); ++i)
    if (dlg.m_pList->item(i)->isSelected()) sel.push_back(i);
  return sel;
}

// Runs each case's operations in sequence on a new dialog, then checks the visible list, the file
// array and the selection together. A moved block stays selected, which is what lets a second move
// carry on from the first: R at row 2 goes to row 1, then to row 0.
TEST(InsertFramesDialog, ListOperations) {
  enum Op { kUp, kDown, kRemove };
  struct Case {
    QStringList names;
    std::vector<int> selected;
    std::vector<Op> ops;
    QStringList want;
    std::vector<int> wantSelected;
  };
  // Moving rows 1 and 2 of P, Q, R, S down puts S above them, giving P, S, Q, R with rows 2 and 3
  // selected; a second move finds the block at the bottom and changes nothing. Moves need one
  // unbroken block, while removal also takes separate rows, as the last case shows.
  const Case cases[] = {
      {{"P", "Q", "R"}, {2}, {kUp}, {"P", "R", "Q"}, {1}},
      {{"P", "Q", "R"}, {2}, {kUp, kUp}, {"R", "P", "Q"}, {0}},
      {{"P", "Q", "R"}, {2}, {kUp, kUp, kUp}, {"R", "P", "Q"}, {0}},  // already at the top
      {{"P", "Q", "R", "S"}, {1, 2}, {kDown}, {"P", "S", "Q", "R"}, {2, 3}},
      {{"P", "Q", "R", "S"}, {1, 2}, {kDown, kDown}, {"P", "S", "Q", "R"}, {2, 3}},
      {{"P", "Q", "R", "S"}, {0, 1}, {kDown, kUp}, {"P", "Q", "R", "S"}, {0, 1}},
      {{"P", "Q", "R"}, {0, 2}, {kUp, kDown}, {"P", "Q", "R"}, {0, 2}},  // not one block
      {{"P", "Q", "R"}, {}, {kUp, kDown, kRemove}, {"P", "Q", "R"}, {}},
      {{"P", "Q", "R", "S"}, {1, 2}, {kRemove}, {"P", "S"}, {}},
      {{"P", "Q", "P"}, {0, 2}, {kRemove}, {"Q"}, {}},
  };
  for (const Case& k : cases) {
    CInsertFramesDlg dlg;
    Fill(dlg, k.names, k.selected);
    for (Op op : k.ops) {
      if (op == kUp) dlg.OnMoveUp();
      if (op == kDown) dlg.OnMoveDown();
      if (op == kRemove) dlg.OnRemove();
    }
    const std::string name = k.names.join(",").toStdString();
    EXPECT_EQ(ListTexts(dlg), k.want) << name;
    // The array is compared as well as the widget, since an operation that changed only one of
    // them would leave the dialog showing something other than what it holds.
    EXPECT_EQ(dlg.m_arrFiles, k.want) << name;
    EXPECT_EQ(Selected(dlg), k.wantSelected) << name;
  }
}

// With nothing selected the first index is -1 and the selection does not count as contiguous. Up
// needs a contiguous block that starts below row 0, Down one that ends above the last row, so
// selecting all four rows disables both. Remove needs only some selection.
TEST(InsertFramesDialog, SelectionQueriesAndButtons) {
  struct Case {
    std::vector<int> selected;
    int first;
    BOOL contiguous;
    bool remove, up, down;
  };
  // P, Q, R, S.
  const Case cases[] = {
      {{}, -1, 0, false, false, false},
      {{0}, 0, 1, true, false, true},
      {{3}, 3, 1, true, true, false},
      {{1, 2}, 1, TRUE, true, true, true},
      {{0, 1, 2, 3}, 0, TRUE, true, false, false},
      {{0, 2}, 0, FALSE, true, false, false},
  };
  for (const Case& k : cases) {
    CInsertFramesDlg dlg;
    Fill(dlg, {"P", "Q", "R", "S"}, k.selected);
    EXPECT_EQ(dlg.GetFirstSel(), k.first);
    EXPECT_EQ(dlg.IsSelContiguous(), k.contiguous);
    // The test asks for no refresh after selecting, so the buttons have to follow the selection by
    // themselves.
    EXPECT_EQ(dlg.m_pRemove->isEnabled(), k.remove) << k.selected.size();
    EXPECT_EQ(dlg.m_pUp->isEnabled(), k.up) << k.first;
    EXPECT_EQ(dlg.m_pDown->isEnabled(), k.down) << k.first;
    EXPECT_TRUE(dlg.m_pAdd->isEnabled());
  }
}

TEST(InsertFramesDialog, TextsAndTemplate) {
  CInsertFramesDlg dlg;
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("插入帧"));
  EXPECT_EQ(GetHelpContext(&dlg), 0x2008Eu);
  QStringList buttons;
  for (QPushButton* b :
       {dlg.m_pAdd, dlg.m_pRemove, dlg.m_pUp, dlg.m_pDown, dlg.m_pOK, dlg.m_pCancel})
    buttons << b->text();
  EXPECT_EQ(buttons,
            (QStringList{"添加(&A)...", "删除(&R)", "上移(&U)", "下移(&D)", "确定(&O)", "取消"}));
  EXPECT_EQ(dlg.findChild<QLabel*>()->text(), QStringLiteral("插入文件:"));
  EXPECT_EQ(dlg.m_pList->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_FALSE(dlg.m_pList->isSortingEnabled());
  // The filter index counts from 1, unlike the list from nameFilters(), which counts from 0.
  EXPECT_EQ(dlg.m_nFilterIndex, 1);
}

// Opens the file prompt three times on one dialog: two files under a newly chosen filter, one file
// with the filter left alone, then a cancel.
TEST(InsertFramesDialog, AddRemembersTheFilterWhileOpen) {
  testsupport::TempDir dir;
  const QString folder = QString::fromStdString(dir.path().string());
  for (const char* name : {"a.gif", "b.bmp", "c.gif"})
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file(name), {'x'}));

  CInsertFramesDlg dlg;
  dlg.OnInitDialog();
  struct Seen {
    QString title, filter;
  };
  std::vector<Seen> seen;
  int step = 0;
  dlg.SetAddPrompt([&](COpenFileDlg& open) {
    // Recorded before the step changes anything, so each entry shows the filter the prompt was
    // opened with.
    seen.push_back({open.windowTitle(), open.selectedNameFilter()});
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFiles);
    open.setDirectory(folder);
    if (step == 0) {
      // Position 1 is the second filter, the bitmap one, which the dialog later reports as index
      // 2.
      open.selectNameFilter(open.nameFilters().value(1));
      open.selectFile(QStringLiteral("\"b.bmp\" \"a.gif\""));
    } else if (step == 1) {
      open.selectFile(QStringLiteral("a.gif"));
    }
    // Compares the old value of step and then raises it, so the calls at steps 0 and 1 are
    // accepted and the one at step 2 is cancelled.
    return step++ == 2 ? IDCANCEL : IDOK;
  });
  dlg.OnAdd();
  dlg.OnAdd();
  dlg.OnAdd();  // cancelled: nothing added
  // Stops the test here if a prompt did not run, because the lines below index seen up to 2.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].title, QStringLiteral("插入帧"));
  EXPECT_EQ(seen[0].filter, QStringLiteral("GIF 文件 (*.gif)"));
  EXPECT_EQ(seen[1].filter, QStringLiteral("位图文件 (*.bmp)"));
  EXPECT_EQ(seen[2].filter, QStringLiteral("位图文件 (*.bmp)"));
  EXPECT_EQ(dlg.m_nFilterIndex, 2);
  // The same file may come twice; the list and the array stay in step.
  const QStringList want{folder + "/b.bmp", folder + "/a.gif", folder + "/a.gif"};
  EXPECT_EQ(dlg.m_arrFiles, want);
  EXPECT_EQ(ListTexts(dlg), want);

  // A fresh dialog starts again with the first filter.
  CInsertFramesDlg fresh;
  QString first;
  fresh.SetAddPrompt([&](COpenFileDlg& open) {
    first = open.selectedNameFilter();
    // Cancels at once: only the filter offered on opening matters here.
    return IDCANCEL;
  });
  fresh.OnAdd();
  EXPECT_EQ(first, QStringLiteral("GIF 文件 (*.gif)"));
}

}  // namespace
