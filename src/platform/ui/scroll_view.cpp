// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/scroll_view.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/clipboard.h"
#include "platform/ui/virtual_keys.h"

namespace {

// Scrolls a large drawing by shifting the DC's origin instead of moving child widgets. The
// viewport child receives paint, mouse, key and drag events and forwards them to the view's
// virtual handlers, where derived views do their work. Scroll bar values are the one record of the
// position: a change invalidates the viewport, and the next paint reads them again in OnPrepareDC.
// UpdateBars refits the ranges whenever the sizes set by SetScrollSizes or the window's own size
// change.
UINT DropKeyState(const QDropEvent& event) {
  UINT flags = 0;
  if (event.modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  if (event.modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  return flags;
}

POINT DropPoint(const QDropEvent& event) {
  // The position is relative to the widget that got the event, here the viewport, so it is already
  // a client point.
  const QPoint p = event.position().toPoint();
  return POINT{p.x(), p.y()};
}

// Shows the effect the view chose. Frames and files stay with the view even where they cannot
// land, so that a drop beside the tiles never reaches the main window, which would open them.
void AnswerDrag(QDropEvent& event, unsigned effect) {
  const QMimeData* data = event.mimeData();
  if (!MimeHasFrames(data) && !(data && data->hasUrls())) {
    event.ignore();
    return;
  }
  // An effect of 0 becomes IgnoreAction, yet the event is still accepted below: the cursor shows a
  // refusal while the drag stays with this widget.
  event.setDropAction(effect == DROPEFFECT_MOVE   ? Qt::MoveAction
                      : effect == DROPEFFECT_COPY ? Qt::CopyAction
                                                  : Qt::IgnoreAction);
  event.accept();
}

}  // namespace

// The client area of a scroll view: hands every event to its view.
class CScrollViewport : public CCustomWnd {
 public:
  explicit CScrollViewport(CScrollView* view) : CCustomWnd(view), m_pView(view) {
    // Not opaque: a repaint of the view then reaches the view window itself, not only this
    // child that covers it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }

 protected:
  void OnPaint(HDC hdc) override { m_pView->OnPaint(hdc); }
  void OnLButtonDown(UINT f, POINT p) override { m_pView->OnLButtonDown(f, p); }
  void OnLButtonUp(UINT f, POINT p) override { m_pView->OnLButtonUp(f, p); }
  void OnLButtonDblClk(UINT f, POINT p) override { m_pView->OnLButtonDblClk(f, p); }
  void OnRButtonDown(UINT f, POINT p) override { m_pView->OnRButtonDown(f, p); }
  void OnMouseMove(UINT f, POINT p) override { m_pView->OnMouseMove(f, p); }
  void OnKeyDown(UINT c, UINT r, UINT f) override { m_pView->OnKeyDown(c, r, f); }
  void OnKeyUp(UINT c, UINT r, UINT f) override { m_pView->OnKeyUp(c, r, f); }
  // The bars are refitted first, so the view's handler sees the new scroll range. The viewport
  // also changes size when a bar appears or goes, without the view itself being resized.
  void OnSize(UINT t, int cx, int cy) override {
    m_pView->UpdateBars();
    m_pView->OnSize(t, cx, cy);
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    AnswerDrag(*event,
               m_pView->OnDragEnter(event->mimeData(), DropKeyState(*event), DropPoint(*event)));
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    AnswerDrag(*event,
               m_pView->OnDragOver(event->mimeData(), DropKeyState(*event), DropPoint(*event)));
  }
  void dragLeaveEvent(QDragLeaveEvent* event) override {
    m_pView->OnDragLeave();
    event->accept();
  }
  void dropEvent(QDropEvent* event) override {
    // Any proposed action other than a move is handed to the view as a copy.
    const unsigned effect =
        event->dropAction() == Qt::MoveAction ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    m_pView->OnDrop(event->mimeData(), effect, DropPoint(*event));
    // The drop is taken here, so the main window does not open the files as well; the source
    // learns nothing was moved, and never deletes frames after a drag.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }

 private:
  CScrollView* m_pView;
};

CScrollView::CScrollView()
    : m_pViewport(new CScrollViewport(this)),
      m_pHBar(new QScrollBar(Qt::Horizontal, this)),
      m_pVBar(new QScrollBar(Qt::Vertical, this)) {
  // The viewport takes the stretching cell with the bars to its right and below; a hidden bar
  // takes up no room in the grid.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(m_pViewport, 0, 0);
  grid->addWidget(m_pVBar, 0, 1);
  grid->addWidget(m_pHBar, 1, 0);
  m_pHBar->hide();
  m_pVBar->hide();
  // Focus given to the view lands on the viewport, whose key events come back to the view's
  // OnKeyDown and OnKeyUp.
  setFocusProxy(m_pViewport);
  auto scrolled = [this] {
    // UpdateBars may move the values several times while it settles; it sets the flag to hold back
    // these repaints and invalidates at most once itself.
    if (!m_bUpdatingBars) m_pViewport->Invalidate();
  };
  connect(m_pHBar, &QScrollBar::valueChanged, this, scrolled);
  connect(m_pVBar, &QScrollBar::valueChanged, this, scrolled);
}

CScrollView::~CScrollView() = default;

void CScrollView::RegisterDropTarget() {
  // The viewport covers the client area, so drags arrive there and not at the view.
  m_pViewport->setAcceptDrops(true);
}

CCustomWnd* CScrollView::GetViewport() const {
  return m_pViewport;
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, SIZE sizePage, SIZE sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  m_pageDev = sizePage;
  // Each axis takes its default separately, and the page comes before the line because the line
  // derives from it. A total of 1000 gives a page of 100 and a line of 10; a total of 50 gives 5
  // and 0, and UpdateBars raises that 0 to a step of 1.
  if (m_pageDev.cx == 0) m_pageDev.cx = sizeTotal.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = sizeTotal.cy / 10;
  m_lineDev = sizeLine;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  UpdateBars();
}

void CScrollView::UpdateBars() {
  m_bUpdatingBars = true;
  const POINT old = GetScrollPosition();
  // Showing one bar narrows the other direction, so settle in two rounds.
  for (int round = 0; round < 2; ++round) {
    // Worked out from the view's own size, since the layout has not yet resized the viewport for a
    // bar just shown. With bars 15 thick, a 500 by 300 total in a 490 by 290 window gives ranges
    // of 10 and 10 in the first round, then 25 and 25 once both bars count.
    const int cw = width() - (m_pVBar->isVisibleTo(this) ? m_pVBar->sizeHint().width() : 0);
    const int ch = height() - (m_pHBar->isVisibleTo(this) ? m_pHBar->sizeHint().height() : 0);
    const int rangeX = std::max(0, static_cast<int>(m_totalLog.cx) - cw);
    const int rangeY = std::max(0, static_cast<int>(m_totalLog.cy) - ch);
    m_pHBar->setRange(0, rangeX);
    m_pVBar->setRange(0, rangeY);
    m_pHBar->setPageStep(std::max(1, static_cast<int>(m_pageDev.cx)));
    m_pVBar->setPageStep(std::max(1, static_cast<int>(m_pageDev.cy)));
    m_pHBar->setSingleStep(std::max(1, static_cast<int>(m_lineDev.cx)));
    m_pVBar->setSingleStep(std::max(1, static_cast<int>(m_lineDev.cy)));
    m_pHBar->setVisible(rangeX > 0);
    m_pVBar->setVisible(rangeY > 0);
  }
  m_bUpdatingBars = false;
  const POINT now = GetScrollPosition();
  // Shrinking a range clamps the bar's value, which may have moved the drawing.
  if (now.x != old.x || now.y != old.y) m_pViewport->Invalidate();
}

POINT CScrollView::GetScrollPosition() const {
  return POINT{m_pHBar->value(), m_pVBar->value()};
}

void CScrollView::ScrollToPosition(POINT pt) {
  // The bars do the clamping, and a value that really changes triggers the repaint.
  m_pHBar->setValue(pt.x);
  m_pVBar->setValue(pt.y);
}

RECT CScrollView::GetClientRect() const {
  return RECT{0, 0, m_pViewport->width(), m_pViewport->height()};
}

HDC CScrollView::GetDC() {
  return m_pViewport->GetDC();
}
void CScrollView::ReleaseDC(HDC hdc) {
  m_pViewport->ReleaseDC(hdc);
}
void CScrollView::Invalidate() {
  m_pViewport->Invalidate();
}
void CScrollView::UpdateWindow() {
  // Paints at once instead of waiting for the event loop, as Invalidate would.
  m_pViewport->repaint();
}

void CScrollView::OnPrepareDC(HDC hdc) {
  const POINT pos = GetScrollPosition();
  SetMapMode(hdc, m_nMapMode);
  // At scroll position 30 the origin is -30, so in MM_TEXT logical x 30 lands on the viewport's
  // left edge.
  SetViewportOrgEx(hdc, -pos.x, -pos.y, nullptr);
}

void CScrollView::OnPaint(HDC hdc) {
  RECT rc = GetClientRect();
  // Filled before OnPrepareDC because the rectangle is in device coordinates; with the origin
  // already shifted by a scroll of 30, a strip 30 wide at the far edge would stay unpainted.
  FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
  OnPrepareDC(hdc);
  OnDraw(hdc);
}

QSize CScrollView::sizeHint() const {
  return QSize(static_cast<int>(m_totalLog.cx) + m_pVBar->sizeHint().width(),
               static_cast<int>(m_totalLog.cy) + m_pHBar->sizeHint().height());
}

int CScrollView::WheelStep(const QScrollBar* bar) const {
  const int visible = bar == m_pHBar ? m_pViewport->width() : m_pViewport->height();
  const int lines = bar->singleStep() * std::max(1, QApplication::wheelScrollLines());
  // With a line step of 10 and 3 wheel lines, a notch moves 30; in a viewport 60 high the limit
  // cuts that to 20. The result is at least 1, so a tiny viewport still scrolls.
  return std::max(1, std::min(lines, visible / 3));
}

void CScrollView::wheelEvent(QWheelEvent* event) {
  // Shift, or the lack of a vertical bar, turns the wheel to the horizontal bar; if that one is
  // hidden too, nothing scrolls.
  const bool vertical = m_pVBar->isVisible() && !(event->modifiers() & Qt::ShiftModifier);
  QScrollBar* bar = vertical ? m_pVBar : m_pHBar;
  if (!bar->isVisible()) return;
  const QPoint angle = event->angleDelta();
  m_nWheelRemainder += angle.y() != 0 ? angle.y() : angle.x();
  // 120 eighths of a degree make one notch; a turn away from the bar's end scrolls back.
  const int notches = m_nWheelRemainder / 120;
  // Three turns of 50 add up to 150: one notch scrolls and 30 stays for later. Division truncates
  // toward zero, so -150 likewise gives -1 and keeps -30.
  m_nWheelRemainder -= notches * 120;
  if (notches != 0) bar->setValue(bar->value() - notches * WheelStep(bar));
  event->accept();
}

void CScrollView::resizeEvent(QResizeEvent* event) {
  CViewWnd::resizeEvent(event);
  UpdateBars();
}
