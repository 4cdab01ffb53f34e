// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame view bound to the real property pages, each page shown as its own window so that
// focus changes and keys reach it as they reach the property bar.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <utility>
#include <vector>

#include "panels/anim_prop_page.h"
#include "panels/frame_prop_page.h"
#include "platform/framework/private_messages.h"
#include "view/view_harness.h"

namespace pagesharness {

constexpr int kW = 12, kH = 8;

class PagesHarness {
 public:
  // Frames as large as the canvas of w × kH, with the test palette; colour overrides of the
  // second frame's palette, by index.
  explicit PagesHarness(int nFrames, const std::vector<std::pair<int, COLORREF>>& second = {},
                        int w = kW)
      : h(w, kH, std::vector<BYTE>(static_cast<std::size_t>(nFrames), 1)) {
    for (const auto& [index, color] : second) {
      const PALETTEENTRY e{GetRValue(color), GetGValue(color), GetBValue(color), 0};
      SetPaletteEntries(h.doc.GetFrame(1)->m_hPalette, static_cast<UINT>(index), 1, &e);
    }
    h.view->m_pFramePage = &framePage;
    h.view->m_pAnimPage = &animPage;
    framePage.EnablePageControls(FALSE, FALSE);
    animPage.EnableAnimControls(FALSE);
    for (QWidget* page : {static_cast<QWidget*>(&framePage), static_cast<QWidget*>(&animPage)}) {
      page->show();
      (void)QTest::qWaitForWindowExposed(page);
    }
    h.view->OnActivateView(TRUE, h.view, nullptr);
  }
  ~PagesHarness() { DestroyView(); }

  void DestroyView() {
    delete h.view;
    h.view = nullptr;
  }

  // Selects exactly these frames in the view and tells the frame page, as a click does.
  void Select(const std::vector<int>& frames) {
    h.view->ClearSelection();
    for (int i : frames) h.view->SelectTile(i);
    framePage.SendMessage(WM_FRAMEPAGE_REFRESH, 0, reinterpret_cast<LPARAM>(h.view));
  }
  void Focus(QWidget* w) {
    QWidget* page = w->window();
    page->activateWindow();
    (void)QTest::qWaitForWindowActive(page);
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
  void Type(QLineEdit* e, const QString& text) {
    Focus(e);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
  }
  void Tab(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Tab);
    QApplication::processEvents();
  }
  void Choose(QComboBox* combo, int item) {
    Focus(combo);
    combo->setCurrentIndex(item);
    Q_EMIT combo->activated(item);
  }
  void Click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
  }

  viewharness::ViewHarness h;
  CFramePropPage framePage;
  CAnimPropPage animPage;
  CGifViewerDoc& doc = h.doc;
  CGifViewerView*& view = h.view;
};

}  // namespace pagesharness
