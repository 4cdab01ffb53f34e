// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QApplication>
#include <QWheelEvent>

#include "platform/framework/private_messages.h"
#include "preview/dialog/preview_dlg.h"
#include "res/command_ids.h"
#include "view_harness.h"

using stripfixture::EntryColor;
using viewharness::ViewHarness;

namespace {

TEST(FrameView, PaintsTheStripAtTheScrollPosition) {
  ViewHarness h(100, 50, {5, 6, 7}, 150, 120);
  EXPECT_EQ(h.view->GetTotalSize().cx, 330);
  EXPECT_EQ(h.view->GetTotalSize().cy, 70);
  EXPECT_EQ(h.view->GetPageSize().cx, 108);
  EXPECT_EQ(h.Painted(6, 10), EntryColor(5));
  EXPECT_EQ(h.Painted(2, 30), GetSysColor(COLOR_MENU));
  EXPECT_EQ(h.Painted(5, 10), GetSysColor(COLOR_BTNSHADOW));

  h.view->ScrollToPosition(POINT{108, 0});
  EXPECT_EQ(h.view->GetScrollPosition().x, 108);
  EXPECT_EQ(h.Painted(6, 10), EntryColor(6));
  EXPECT_EQ(h.Painted(114, 10), EntryColor(7));
}

TEST(FrameView, UpdateHintsKeepTheStoredSelection) {
  ViewHarness h(40, 30, {1, 2, 3, 4});
  h.view->SelectTile(1);
  h.view->SelectTile(3);
  const int sel[] = {1, 3};

  // Hint 2 from a property setter: the sender stored the selection first.
  h.view->StoreSelection();
  h.doc.SetFramesLeft(sel, 2, 5, TRUE);
  EXPECT_EQ(h.view->GetSelIndices(), (std::vector<int>{1, 3}));
  EXPECT_EQ(h.view->m_nSelCount, 2);
  EXPECT_TRUE(h.view->IsTileSelected(3));

  // Hint 3 from a canvas change: the strip is laid out at the new size, selection kept.
  h.view->StoreSelection();
  h.doc.SetScreenWidth(60, TRUE);
  EXPECT_EQ(h.view->m_nTileWidth, 60);
  EXPECT_EQ(h.view->m_arrTiles[1]->rcTile.left, 6 + 68);
  EXPECT_EQ(h.view->GetSelIndices(), (std::vector<int>{1, 3}));
  EXPECT_EQ(h.view->GetTotalSize().cx, 4 * 68 + 6);

  // Hint 1 re-lays out from the document's count and redraws.
  h.doc.RemoveFrames(sel, 1);
  h.doc.UpdateAllViews(nullptr, kHintRedraw);
  EXPECT_EQ(h.view->m_nFrameCount, 3);
  EXPECT_EQ(h.view->m_arrTiles.size(), 3u);
}

// The ladder, the enable rules and the layout arithmetic are the strip's (tests/view/strip);
// here only that the window's commands and update handlers reach them and keep the selection.
TEST(FrameView, ZoomCommandsFollowTheLadderAndKeepTheSelection) {
  ViewHarness h(50, 20, {1, 2, 3});
  h.view->SelectTile(2);
  struct Step {
    UINT command;
    int zoom;
  };
  const Step steps[] = {{ID_VIEW_ZOOM_IN, 200},
                        {ID_VIEW_ZOOM_OUT, 100},
                        {ID_VIEW_ZOOM_OUT, 80},
                        {ID_VIEW_ACTUAL_SIZE, 100}};
  for (const Step& s : steps) {
    h.Run(s.command);
    ASSERT_EQ(h.view->m_nZoom, s.zoom);
    EXPECT_EQ(h.view->m_nTileWidth, 50 * s.zoom / 100) << "the layout follows the zoom";
    EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{2});
    EXPECT_EQ(h.view->m_nSelCount, 1);
  }
  EXPECT_FALSE(h.State(ID_VIEW_ACTUAL_SIZE).m_bEnabled);
  h.view->ApplyZoom(800);
  EXPECT_FALSE(h.State(ID_VIEW_ZOOM_IN).m_bEnabled);
  EXPECT_TRUE(h.State(ID_VIEW_ZOOM_OUT).m_bEnabled);
  h.Run(ID_VIEW_ZOOM_IN);  // disabled at 800: nothing happens
  EXPECT_EQ(h.view->m_nZoom, 800);
}

// Zooming in moves the tiles away from the scroll position: the selected frame is scrolled
// back wholly into view (with the strip's 6-pixel margin), in both directions of the strip.
TEST(FrameView, ZoomKeepsTheSelectedFrameWhollyInView) {
  struct Case {
    const char* name;
    UINT mode;
  } cases[] = {{"horizontal", ID_VIEW_TILE_HORZ}, {"vertical", ID_VIEW_TILE_VERT}};
  for (const Case& c : cases) {
    ViewHarness h(40, 40, {1, 2, 3, 4, 5, 6, 7, 8}, 200, 200);
    h.Run(c.mode);
    h.view->SelectTile(2);
    h.view->m_nCurFrame = 2;
    h.view->SelectTile(6);
    for (int i = 0; i < 2; ++i) {
      h.Run(ID_VIEW_ZOOM_IN);
      const RECT tile = h.view->m_arrTiles[2]->rcTile;
      const POINT pos = h.view->GetScrollPosition();
      const RECT client = h.view->GetClientRect();
      const bool horizontal = c.mode == ID_VIEW_TILE_HORZ;
      const int start = horizontal ? tile.left - pos.x : tile.top - pos.y;
      const int end = horizontal ? tile.right - pos.x : tile.bottom - pos.y;
      EXPECT_GE(start, 0) << c.name << " zoom " << h.view->m_nZoom;
      EXPECT_LE(end, horizontal ? client.right : client.bottom)
          << c.name << " zoom " << h.view->m_nZoom;
    }
  }
}

TEST(FrameView, TileModeCommandsKeepTheFramesSelectedAndShowTheRadioMark) {
  ViewHarness h(50, 20, {1, 2, 3, 4, 5, 6});
  h.view->SelectTile(2);
  h.view->SelectTile(5);
  EXPECT_EQ(h.State(ID_VIEW_TILE_HORZ).m_nCheck, 1);
  EXPECT_TRUE(h.State(ID_VIEW_TILE_HORZ).m_bRadio);
  h.Run(ID_VIEW_TILE_VERT);
  EXPECT_EQ(h.view->m_nTileMode, kTileModeVertical);
  EXPECT_EQ(h.State(ID_VIEW_TILE_VERT).m_nCheck, 1);
  EXPECT_EQ(h.State(ID_VIEW_TILE_HORZ).m_nCheck, 0);
  EXPECT_EQ(h.view->GetSelIndices(), (std::vector<int>{2, 5}));
  // The window shows the new layout: the second frame now lies below the first.
  EXPECT_EQ(h.Painted(10, 6), EntryColor(1));
  EXPECT_EQ(h.Painted(10, 34), EntryColor(2));
}

// The bars keep the tile as their line step; a wheel notch never moves more than a third of
// the visible page, so a strip of wide tiles does not jump a whole tile per notch.
TEST(FrameView, AWheelNotchScrollsAtMostAThirdOfThePage) {
  ViewHarness h(1000, 40, {1, 2, 3, 4, 5});
  ASSERT_GT(h.view->GetTotalSize().cx, 300);
  EXPECT_EQ(h.view->GetLineSize().cx, 1008);
  const int page = h.view->GetViewport()->width();
  auto notch = [&](int delta) {
    QWheelEvent wheel(QPointF(50, 20), h.view->mapToGlobal(QPointF(50, 20)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(h.view, &wheel);
    return h.view->GetScrollPosition().x;
  };
  const int one = notch(-120);
  EXPECT_GT(one, 0);
  EXPECT_LE(one, page / 3);
  EXPECT_EQ(notch(-120), 2 * one);
  EXPECT_EQ(notch(120), one) << "turning back scrolls back";
  EXPECT_EQ(notch(-60), one) << "half a notch waits for the other half";
  EXPECT_EQ(notch(-60), 2 * one);
}

TEST(FrameView, HideTransparentTogglesTheCheckAndRepaintsThatIndexWhite) {
  ViewHarness h(10, 10, {9});
  CGifFrame* f = h.doc.GetFrame(0);
  f->m_bTransparent = TRUE;
  f->m_nTransIndex = 9;
  EXPECT_EQ(h.Painted(6, 10), EntryColor(9));
  EXPECT_EQ(h.State(ID_VIEW_HIDE_TRANSPARENT).m_nCheck, 0);
  h.Run(ID_VIEW_HIDE_TRANSPARENT_MENU);
  EXPECT_EQ(h.State(ID_VIEW_HIDE_TRANSPARENT).m_nCheck, 1);
  EXPECT_EQ(h.State(ID_VIEW_HIDE_TRANSPARENT_MENU).m_nCheck, 1);
  EXPECT_EQ(h.Shown(6, 10), RGB(255, 255, 255));  // redrawn at once, without a paint
  h.Run(ID_VIEW_HIDE_TRANSPARENT);
  EXPECT_EQ(h.Painted(6, 10), EntryColor(9));
}

TEST(FrameView, SelectAllMarksEveryTileAndRefreshesTheFramePage) {
  ViewHarness h(10, 10, {1, 2, 3});
  EXPECT_TRUE(h.State(ID_FRAME_SELECT_ALL).m_bEnabled);
  h.Painted(0, 0);
  h.Run(ID_FRAME_SELECT_ALL);
  EXPECT_EQ(h.view->m_nSelCount, 3);
  EXPECT_EQ(h.view->GetSelCount(), 3);
  EXPECT_EQ(h.Shown(6 + 18 + 13, 10), GetSysColor(COLOR_HIGHLIGHT));  // tile 2's left mark
  ASSERT_EQ(h.framePage.log.size(), 1u);
  EXPECT_EQ(h.framePage.log[0].message, WM_FRAMEPAGE_REFRESH);
  EXPECT_EQ(h.framePage.log[0].lParam, reinterpret_cast<LPARAM>(h.view));

  h.view->m_bCropImageMode = TRUE;
  EXPECT_FALSE(h.State(ID_FRAME_SELECT_ALL).m_bEnabled);
  ViewHarness empty(10, 10, {});
  EXPECT_FALSE(empty.State(ID_FRAME_SELECT_ALL).m_bEnabled);
  EXPECT_FALSE(empty.State(ID_VIEW_PREVIEW).m_bEnabled);
}

TEST(FrameView, ActivationAttachesAndDestructionDetachesThePages) {
  auto* h = new ViewHarness(10, 10, {1});
  const LPARAM self = reinterpret_cast<LPARAM>(h->view);
  h->view->OnActivateView(TRUE, h->view, nullptr);
  h->view->OnActivateView(TRUE, h->view, nullptr);  // again: the pages decide not to reload
  EXPECT_EQ(h->view->m_pActiveView, h->view);
  EXPECT_EQ(h->framePage.Messages(), (std::vector<UINT>{WM_FRAMEPAGE_ATTACH, WM_FRAMEPAGE_ATTACH}));
  EXPECT_EQ(h->animPage.Messages(), (std::vector<UINT>{WM_ANIMPAGE_ATTACH, WM_ANIMPAGE_ATTACH}));
  EXPECT_EQ(h->framePage.log[0].lParam, self);
  h->view->OnActivateView(FALSE, nullptr, h->view);
  EXPECT_EQ(h->view->m_pActiveView, nullptr);
  EXPECT_EQ(h->framePage.log.size(), 2u);

  viewharness::RecordingWnd framePage, animPage;
  h->view->m_pFramePage = &framePage;
  h->view->m_pAnimPage = &animPage;
  delete h->view;
  h->view = nullptr;
  ASSERT_EQ(framePage.log.size(), 1u);
  EXPECT_EQ(framePage.log[0].message, WM_FRAMEPAGE_DETACH);
  EXPECT_EQ(framePage.log[0].lParam, self);
  ASSERT_EQ(animPage.log.size(), 1u);
  EXPECT_EQ(animPage.log[0].message, WM_ANIMPAGE_DETACH);
  delete h;
}

TEST(FrameView, OnePreviewPerViewClosedByAnEmptyFrameList) {
  ViewHarness h(20, 10, {1, 2});
  EXPECT_TRUE(h.State(ID_VIEW_PREVIEW).m_bEnabled);
  h.Run(ID_VIEW_PREVIEW);
  CPreviewDlg* dlg = h.view->m_pPreviewDlg;
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  h.Run(ID_VIEW_PREVIEW);  // a second request only brings it to the front
  EXPECT_EQ(h.view->m_pPreviewDlg, dlg);

  dlg->SendMessage(WM_PREVIEW_FRAMECOUNT, 0, 0);
  EXPECT_EQ(h.view->m_pPreviewDlg, nullptr);
  EXPECT_FALSE(dlg->isVisible());
}

TEST(FrameView, DestroyingTheViewDeletesAnOpenPreview) {
  ViewHarness h(20, 10, {1});
  h.Run(ID_VIEW_PREVIEW);
  QPointer<CPreviewDlg> dlg(h.view->m_pPreviewDlg);
  delete h.view;
  h.view = nullptr;
  EXPECT_TRUE(dlg.isNull());
}

}  // namespace
