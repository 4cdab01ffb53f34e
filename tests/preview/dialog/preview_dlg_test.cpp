// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolBar>

#include "platform/framework/private_messages.h"
#include "platform/ui/translations.h"
#include "preview/dialog/preview_dlg.h"
#include "res/command_ids.h"
#include "view/view_harness.h"

using stripfixture::EntryColor;
using viewharness::ViewHarness;

namespace {

QPoint ImageTopLeft(CPreviewDlg* dlg) {
  return dlg->m_pImage->mapTo(dlg, QPoint(0, 0));
}

// A view with its preview open over frames filled with 1, 2, 3, ...
struct PreviewHarness : ViewHarness {
  CPreviewDlg* dlg = nullptr;
  PreviewHarness(int w, int h, const std::vector<BYTE>& fills) : ViewHarness(w, h, fills) {
    Run(ID_VIEW_PREVIEW);
    dlg = view->m_pPreviewDlg;
  }
  CPlaybackEngine& engine() { return dlg->m_engine; }
  QString Label() const { return dlg->m_pLabel->text(); }
  // A pixel of the canvas as the window shows it, canvas coordinates.
  COLORREF Canvas(int x, int y) {
    HDC dc = dlg->m_pImage->GetDC();
    COLORREF c = GetPixel(dc, x, y);
    dlg->m_pImage->ReleaseDC(dc);
    return c;
  }
  bool Tick() { return services.Fire(&engine(), CPlaybackEngine::kPlayTimer); }
};

TEST(PreviewDialog, LayoutFollowsTheCanvas) {
  PreviewHarness small(8, 8, {1});
  ASSERT_NE(small.dlg, nullptr);
  EXPECT_EQ(small.dlg->windowTitle(), QStringLiteral("预览"));
  EXPECT_EQ(small.dlg->width(), small.dlg->m_rcInitClient.right - small.dlg->m_rcInitClient.left);
  const RECT img = small.engine().m_rcImage;
  EXPECT_EQ(img.right - img.left, 8);
  const QRect label = small.dlg->m_pLabel->geometry();
  EXPECT_NEAR((img.left + img.right) / 2, label.center().x(), 1);

  PreviewHarness wide(300, 40, {1});
  const RECT w = wide.engine().m_rcImage;
  EXPECT_EQ(w.right - w.left, 300);
  // At least 10 pixels of room each side (the template's own rounding may add one).
  EXPECT_EQ(w.left - wide.dlg->m_pLabel->x(), 10);
  EXPECT_GE(wide.dlg->m_pLabel->geometry().right() + 1 - w.right, 10);
  EXPECT_LE(wide.dlg->m_pLabel->geometry().right() + 1 - w.right, 11);
  EXPECT_EQ(QRect(ImageTopLeft(wide.dlg), wide.dlg->m_pImage->size()),
            QRect(w.left, w.top, 300, 40));
}

// A canvas larger than the screen keeps its real size but scrolls inside a window that fits,
// so the slider and the buttons can still be reached.
TEST(PreviewDialog, ACanvasLargerThanTheScreenScrollsInsideAWindowThatFits) {
  PreviewHarness big(3000, 2000, {1, 2});
  const QRect room = big.dlg->screen()->availableGeometry();
  EXPECT_LE(big.dlg->frameGeometry().width(), room.width());
  EXPECT_LE(big.dlg->frameGeometry().height(), room.height());
  EXPECT_EQ(big.dlg->m_pImage->size(), QSize(3000, 2000));
  EXPECT_EQ(big.engine().m_rcImage.right - big.engine().m_rcImage.left, 3000);
  const QRect client = big.dlg->rect();
  EXPECT_TRUE(client.contains(big.dlg->m_pSlider->geometry()));
  EXPECT_TRUE(client.contains(big.dlg->m_wndPlayBar->geometry()));
  EXPECT_TRUE(client.contains(big.dlg->m_pImageArea->geometry()));
  big.dlg->OnToolCommand(ID_PREVIEW_NEXT);
  EXPECT_EQ(big.Canvas(2999, 1999), EntryColor(2)) << "the far corner is drawn too";

  // One that fits does not scroll: the area is exactly the canvas.
  PreviewHarness small(40, 30, {1});
  EXPECT_EQ(small.dlg->m_pImageArea->size(), QSize(40, 30));
}

TEST(PreviewDialog, ToolbarHasSevenButtonsWithTooltips) {
  PreviewHarness h(8, 8, {1});
  EXPECT_EQ(h.dlg->m_wndPlayBar->actions().size(), 7);
  const std::pair<UINT, const char*> tips[] = {
      {ID_PREVIEW_PLAY, "播放"},   {ID_PREVIEW_STOP, "停止"},   {ID_PREVIEW_REWIND, "倒带"},
      {ID_PREVIEW_PREV, "上一帧"}, {ID_PREVIEW_NEXT, "下一帧"}, {ID_PREVIEW_LAST, "转到尾帧"}};
  for (const auto& [id, tip] : tips) {
    QAction* a = h.dlg->GetToolAction(id);
    ASSERT_NE(a, nullptr) << id;
    EXPECT_EQ(a->toolTip(), QString::fromUtf8(tip));
    EXPECT_FALSE(a->icon().isNull());
  }
  EXPECT_FALSE(h.dlg->GetToolAction(ID_PREVIEW_STOP)->isEnabled());

  // Six images, no two alike (play and next once looked the same), each with a greyed form.
  std::vector<QImage> images;
  for (const auto& [id, tip] : tips) {
    const QIcon icon = h.dlg->GetToolAction(id)->icon();
    const QImage normal = icon.pixmap(QSize(16, 15)).toImage();
    for (const QImage& other : images) EXPECT_NE(normal, other) << tip;
    images.push_back(normal);
    EXPECT_NE(icon.pixmap(QSize(16, 15), QIcon::Disabled).toImage(), normal) << tip;
  }
}

TEST(PreviewDialog, SteppingShowsFramesAndStaysInRange) {
  PreviewHarness h(4, 4, {1, 2, 3});
  h.dlg->OnToolCommand(ID_PREVIEW_LAST);
  EXPECT_EQ(h.engine().m_nPlayFrame, 2);
  EXPECT_EQ(h.Label(), QStringLiteral("帧 3"));
  EXPECT_EQ(h.Canvas(0, 0), EntryColor(3));
  h.dlg->OnToolCommand(ID_PREVIEW_NEXT);  // on the last frame: shows it again
  EXPECT_EQ(h.engine().m_nPlayFrame, 2);
  h.dlg->OnToolCommand(ID_PREVIEW_REWIND);
  h.dlg->OnToolCommand(ID_PREVIEW_PREV);  // on frame 0: stays
  EXPECT_EQ(h.engine().m_nPlayFrame, 0);
  EXPECT_EQ(h.Label(), QStringLiteral("帧 1"));
  EXPECT_EQ(h.dlg->m_pSlider->value(), 0);
  EXPECT_EQ(h.Canvas(0, 0), EntryColor(1));

  h.dlg->OnHScroll(TB_BOTTOM, 0);
  EXPECT_EQ(h.engine().m_nPlayFrame, 2);
  EXPECT_EQ(h.dlg->m_pSlider->value(), 2);
}

// An open preview speaks the new language at once: title, tooltips and the frame it shows.
TEST(PreviewDialog, ALanguageSwitchRetranslatesTheShownFrame) {
  PreviewHarness h(4, 4, {1, 2, 3});
  h.dlg->OnToolCommand(ID_PREVIEW_NEXT);
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("en")));
  QCoreApplication::processEvents();
  EXPECT_EQ(h.Label(), QStringLiteral("Frame 2"));
  EXPECT_EQ(h.dlg->windowTitle(), QStringLiteral("Preview"));
  EXPECT_EQ(h.dlg->GetToolAction(ID_PREVIEW_PLAY)->toolTip(), QStringLiteral("Play"));
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("zh")));
  QCoreApplication::processEvents();
  EXPECT_EQ(h.Label(), QStringLiteral("帧 2"));
}

// The slider's keys move as a trackbar's: Page Down and End forwards, Page Up and Home back.
TEST(PreviewDialog, SliderKeysStepAsATrackbar) {
  PreviewHarness h(4, 4, std::vector<BYTE>(12, 1));
  const std::pair<Qt::Key, int> steps[] = {
      {Qt::Key_PageDown, 5}, {Qt::Key_PageDown, 10}, {Qt::Key_PageDown, 11}, {Qt::Key_PageUp, 6},
      {Qt::Key_Left, 5},     {Qt::Key_Up, 4},        {Qt::Key_Right, 5},     {Qt::Key_Down, 6},
      {Qt::Key_End, 11},     {Qt::Key_Home, 0},      {Qt::Key_PageUp, 0},
  };
  for (const auto& [key, frame] : steps) {
    QTest::keyClick(h.dlg->m_pSlider, key);
    EXPECT_EQ(h.engine().m_nPlayFrame, frame) << key;
    EXPECT_EQ(h.dlg->m_pSlider->value(), frame) << key;
  }
}

// Files of more than 256 images reach the preview whole.
TEST(PreviewDialog, ThreeHundredFramesReachTheirLastFrame) {
  std::vector<BYTE> fills(300);
  for (int i = 0; i < 300; ++i) fills[static_cast<std::size_t>(i)] = static_cast<BYTE>(i % 200);
  fills[299] = 250;
  PreviewHarness h(4, 4, fills);
  EXPECT_EQ(h.dlg->m_pSlider->maximum(), 299);
  QTest::keyClick(h.dlg->m_pSlider, Qt::Key_End);
  EXPECT_EQ(h.Label(), QStringLiteral("帧 300"));
  EXPECT_EQ(h.Canvas(0, 0), EntryColor(250));
  h.dlg->OnHScroll(TB_THUMBTRACK, 280);
  EXPECT_EQ(h.Label(), QStringLiteral("帧 281"));
}

TEST(PreviewDialog, DraggingTheSliderDuringPlaybackContinuesFromThere) {
  PreviewHarness h(4, 4, {1, 2, 3, 4});
  h.dlg->Play();
  EXPECT_TRUE(h.dlg->GetToolAction(ID_PREVIEW_PLAY)->isChecked());
  EXPECT_TRUE(h.dlg->GetToolAction(ID_PREVIEW_STOP)->isEnabled());
  h.dlg->OnHScroll(TB_THUMBTRACK, 2);
  EXPECT_TRUE(h.engine().m_bPlaying);
  EXPECT_EQ(h.Label(), QStringLiteral("帧 3"));
  ASSERT_TRUE(h.Tick());
  EXPECT_EQ(h.Canvas(0, 0), EntryColor(3));
  EXPECT_EQ(h.engine().m_nPlayFrame, 3);
}

TEST(PreviewDialog, SettingsApplyWhilePlaybackGoesOn) {
  PreviewHarness h(10, 10, {1, 2});
  h.dlg->Play();
  struct Case {
    WPARAM code;
    LPARAM value;
    BOOL endless;
    LONG repeat;
  };
  const Case cases[] = {
      {PREVIEW_SET_LOOP, MakePreviewLoopValue(FALSE, 3), FALSE, 3},
      {PREVIEW_SET_LOOP_FOREVER, 1, TRUE, 3},
      {PREVIEW_SET_REPEAT_COUNT, 7, TRUE, 7},
      {PREVIEW_SET_LOOP, MakePreviewLoopValue(TRUE, 1), TRUE, 1},
      {PREVIEW_SET_REPAINT, 0, TRUE, 1},
      {99, 5, TRUE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    h.dlg->SendMessage(WM_PREVIEW_SETTING, c.code, c.value);
    EXPECT_TRUE(h.engine().m_bPlaying);
    EXPECT_EQ(h.engine().m_bLoopForever, c.endless);
    EXPECT_EQ(h.engine().m_nRepeatCount, c.repeat);
  }
  h.dlg->Stop();

  // A new width lays the window out again: wider, a fresh canvas, the slider back at 0 while
  // the label keeps the frame last shown.
  h.dlg->OnToolCommand(ID_PREVIEW_NEXT);
  const int before = h.dlg->width();
  h.dlg->SendMessage(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, 400);
  EXPECT_FALSE(h.engine().m_bPlaying);
  EXPECT_GT(h.dlg->width(), before);
  EXPECT_EQ(h.engine().m_rcImage.right - h.engine().m_rcImage.left, 400);
  EXPECT_EQ(h.dlg->m_pSlider->value(), 0);
  EXPECT_EQ(h.Label(), QStringLiteral("帧 2"));
  EXPECT_EQ(GetPixel(h.engine().m_dcCanvas, 0, 0), GetSysColor(COLOR_BTNFACE));
}

TEST(PreviewDialog, AShorterFrameListBringsThePlayPositionBack) {
  PreviewHarness h(4, 4, {1, 2, 3});
  h.dlg->OnToolCommand(ID_PREVIEW_LAST);
  h.dlg->Play();
  h.dlg->SendMessage(WM_PREVIEW_FRAMECOUNT, 0, 1);
  EXPECT_EQ(h.engine().m_arrFrames.size(), 1u);
  EXPECT_EQ(h.engine().m_nPlayFrame, 0);
  EXPECT_TRUE(h.engine().m_bPlaying);
  ASSERT_TRUE(h.Tick());  // shows frame 0 safely
  EXPECT_EQ(h.Canvas(0, 0), EntryColor(1));
}

// A frame list changed in the view while the preview is open: the slider reaches exactly the
// frames there are, and the window no longer shows a frame that was deleted.
TEST(PreviewDialog, TheSliderAndThePictureFollowTheFrameList) {
  PreviewHarness h(4, 4, {1, 2, 3});
  h.dlg->OnToolCommand(ID_PREVIEW_LAST);
  h.view->SelectTile(2);
  h.Run(ID_FRAME_DELETE);
  EXPECT_EQ(h.dlg->m_pSlider->maximum(), 1);
  EXPECT_EQ(h.Label(), QStringLiteral("帧 2"));
  EXPECT_EQ(h.dlg->m_pSlider->value(), 1);
  EXPECT_EQ(h.Canvas(0, 0), EntryColor(2));

  h.Run(ID_EDIT_UNDO);  // the frame comes back, and the slider can reach it again
  EXPECT_EQ(h.dlg->m_pSlider->maximum(), 2);
  h.dlg->OnHScroll(TB_BOTTOM, 0);
  EXPECT_EQ(h.Label(), QStringLiteral("帧 3"));
}

TEST(PreviewDialog, EnterRestartsAndEscapeClosesTellingTheView) {
  PreviewHarness h(4, 4, {1, 2});
  h.dlg->OnOK();
  EXPECT_TRUE(h.engine().m_bPlaying);
  EXPECT_EQ(h.services.PendingTimer(&h.engine(), CPlaybackEngine::kPlayTimer), 10);
  h.dlg->OnCancel();
  EXPECT_FALSE(h.engine().m_bPlaying);
  EXPECT_EQ(h.view->m_pPreviewDlg, nullptr);
  EXPECT_FALSE(h.dlg->isVisible());
  h.Run(ID_VIEW_PREVIEW);  // a new one can be opened
  EXPECT_NE(h.view->m_pPreviewDlg, nullptr);
}

// The close box closes it as Escape does, and accepts the close: an ignored close would also
// veto the program's quit when the main window closes with the preview open.
TEST(PreviewDialog, TheCloseBoxClosesAndNeverVetoesAQuit) {
  PreviewHarness h(4, 4, {1, 2});
  h.dlg->show();
  EXPECT_TRUE(h.dlg->close());
  EXPECT_EQ(h.view->m_pPreviewDlg, nullptr);
  EXPECT_FALSE(h.dlg->isVisible());
}

}  // namespace
