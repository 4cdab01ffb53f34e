// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame view over a document built in code, with recording stand-ins for the two property
// pages, shown on the offscreen platform.

#include <QTest>
#include <QWidget>
#include <vector>

#include "platform/ui/wnd.h"
#include "support/scripted_ui_services.h"
#include "view/strip/strip_fixture.h"
#include "view/view.h"

namespace viewharness {

struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class RecordingWnd : public QWidget, public CWnd {
 public:
  RecordingWnd() { Attach(this); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    log.push_back({message, wParam, lParam});
    return 0;
  }
  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const Sent& s : log) out.push_back(s.message);
    return out;
  }
  std::vector<Sent> log;
};

class ViewHarness {
 public:
  testsupport::ScriptedUiServices services;
  CGifViewerDoc doc;
  RecordingWnd framePage;
  RecordingWnd animPage;
  CGifViewerView* view = nullptr;
  bool exposed = false;

  // One w × h frame per colour index, each filled with that index.
  ViewHarness(int w, int h, const std::vector<BYTE>& fills, int viewW = 300, int viewH = 200) {
    doc.m_nScreenWidth = w;
    doc.m_nScreenHeight = h;
    for (BYTE fill : fills) {
      doc.InsertFrame(doc.GetFrameCount(),
                      stripfixture::MakeFrame(
                          w, h, 0, 0, std::vector<BYTE>(static_cast<std::size_t>(w * h), fill)),
                      FALSE, 0, 0);
    }
    view = new CGifViewerView;
    doc.AddView(view);
    view->resize(viewW, viewH);
    view->OnInitialUpdate();
    view->m_pFramePage = &framePage;
    view->m_pAnimPage = &animPage;
    view->show();
    exposed = QTest::qWaitForWindowExposed(view);
  }
  ~ViewHarness() { delete view; }

  // Repaints the window now and reads a pixel of its client area.
  COLORREF Painted(int x, int y) {
    view->Invalidate();
    view->GetViewport()->repaint();
    return Shown(x, y);
  }
  // A pixel of the client area as it is.
  COLORREF Shown(int x, int y) {
    HBITMAP b = view->GetViewport()->GetBackingBitmap();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
  void Run(UINT id) { view->OnCmdMsg(id, nullptr); }
  CCmdUI State(UINT id) {
    CCmdUI ui(id);
    view->OnCmdMsg(id, &ui);
    return ui;
  }
};

}  // namespace viewharness
