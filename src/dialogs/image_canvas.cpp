// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/image_canvas.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "platform/framework/private_messages.h"
#include "platform/ui/icons.h"

// The area between the scroll bars; everything it receives goes to the canvas.
class CImageCanvasClient : public CCustomWnd {
 public:
  explicit CImageCanvasClient(CImageCanvas* canvas) : CCustomWnd(canvas), m_pCanvas(canvas) {
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // on hovering over the image.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  // Points are passed on unchanged, so the canvas's mouse handlers work in the coordinates of this
  // window and not of the framed canvas around it.
  void OnPaint(HDC hdc) override { m_pCanvas->OnPaint(hdc); }
  void OnLButtonDown(UINT f, POINT p) override { m_pCanvas->OnLButtonDown(f, p); }
  void OnLButtonUp(UINT f, POINT p) override { m_pCanvas->OnLButtonUp(f, p); }
  void OnMouseMove(UINT f, POINT p) override { m_pCanvas->OnMouseMove(f, p); }

 private:
  CImageCanvas* m_pCanvas;
};

namespace {

// Translates Qt's slider actions into Win32 scroll codes. The vertical names serve both bars,
// since the horizontal codes have the same values.
int ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
      return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
      return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
      return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
      return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
      return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
      return SB_THUMBTRACK;
    default:
      return SB_ENDSCROLL;
  }
}

}  // namespace

CImageCanvas::CImageCanvas()
    : m_hPickCursor(LoadProgramCursor(IDC_PICK_COLOR)),
      m_pClient(new CImageCanvasClient(this)),
      m_pHBar(new QScrollBar(Qt::Horizontal, this)),
      m_pVBar(new QScrollBar(Qt::Vertical, this)) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  m_pHBar->hide();
  m_pVBar->hide();
  for (QScrollBar* bar : {m_pHBar, m_pVBar}) {
    const int nBar = bar == m_pHBar ? SB_HORZ : SB_VERT;
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, nBar](int action) {
      // Qt emits actionTriggered after moving sliderPosition but before changing the value, so the
      // position read here is the requested one and can still be replaced.
      OnScroll(nBar, ScrollCode(action), bar->sliderPosition());
      // The canvas's own steps decide where the bar ends up, not the bar's.
      bar->setSliderPosition(nBar == SB_HORZ ? m_nScrollX : m_nScrollY);
    });
  }
}

CImageCanvas::~CImageCanvas() {
  // A canvas destroyed while the button is down would otherwise leave the capture with a window
  // that is about to go.
  if (CWnd::GetCapture() == m_pClient) CWnd::ReleaseCapture();
}

BOOL CImageCanvas::Create(QWidget* pParent, const RECT& rc, UINT nID) {
  setParent(pParent);
  setObjectName(QStringLiteral("canvas%1").arg(nID));
  MoveWindow(rc);
  // Needed after setParent, which hides a widget when it gets a new parent.
  show();
  return TRUE;
}

void CImageCanvas::MoveWindow(const RECT& rc) {
  setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  // isVisibleTo tells whether a bar is meant to be shown even while the canvas itself is hidden,
  // as it is when Create calls this before show.
  LayoutParts(CANVASBARS{m_pHBar->isVisibleTo(this), m_pVBar->isVisibleTo(this)});
}

SIZE CImageCanvas::GetClientSize() const {
  const QRect inner = contentsRect();
  return SIZE{inner.width(), inner.height()};
}

CCustomWnd* CImageCanvas::GetClientWnd() const {
  return m_pClient;
}

QScrollBar* CImageCanvas::GetScrollBar(int nBar) const {
  return nBar == SB_HORZ ? m_pHBar : m_pVBar;
}

// Gives the client what the shown bars leave over. With an inner area of 200 x 100, bars 16 wide
// and only the vertical one shown, the client is 184 x 100 and the bar starts at 184. The clamp to
// 0 keeps a very small canvas from giving a negative size.
void CImageCanvas::LayoutParts(const CANVASBARS& bars) {
  const QRect inner = contentsRect();
  const int hs = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pHBar);
  const int vs = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pVBar);
  const int cw = std::max(0, inner.width() - (bars.bVert ? vs : 0));
  const int ch = std::max(0, inner.height() - (bars.bHorz ? hs : 0));
  m_pClient->setGeometry(inner.x(), inner.y(), cw, ch);
  m_pHBar->setGeometry(inner.x(), inner.y() + ch, cw, hs);
  m_pVBar->setGeometry(inner.x() + cw, inner.y(), vs, ch);
  m_pHBar->setVisible(bars.bHorz);
  m_pVBar->setVisible(bars.bVert);
}

// Carries the canvas's scroll state over to the two bars, then lays out the parts for the bars
// that are needed and repaints.
void CImageCanvas::UpdateScrollBars() {
  const int hs = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pHBar);
  const int vs = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pVBar);
  const CANVASBARS bars = ComputeScrollBars(hs, vs);
  auto setBar = [](QScrollBar* bar, int maximum, int page, int pos) {
    const QSignalBlocker block(bar);
    // The range must be set before the value, which Qt clamps to it: position 300 under an old
    // maximum of 100 would end up as 100.
    bar->setRange(0, std::max(0, maximum));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(kCanvasLineStep);
    bar->setValue(pos);
  };
  setBar(m_pHBar, m_nMaxScrollX, m_cxPage, m_nScrollX);
  setBar(m_pVBar, m_nMaxScrollY, m_cyPage, m_nScrollY);
  LayoutParts(bars);
  m_pClient->Invalidate();
}

void CImageCanvas::RedrawImage(BOOL bErase) {
  // Draws at once instead of waiting for a paint event. The DC has to be given back after use;
  // without one nothing is drawn.
  HDC hdc = m_pClient->GetDC();
  if (!hdc) return;
  DrawImage(hdc, bErase);
  m_pClient->ReleaseDC(hdc);
}

void CImageCanvas::RedrawErased() {
  RedrawImage(TRUE);
}

void CImageCanvas::ShowIndexOnWindow(int nIndex) {
  HDC hdc = m_pClient->GetDC();
  if (!hdc) return;
  ShowIndex(hdc, nIndex);
  m_pClient->ReleaseDC(hdc);
}

void CImageCanvas::InvalidateImage() {
  m_pClient->Invalidate();
}

void CImageCanvas::OnScrolled(int nBar, int, int, int nPos) {
  QScrollBar* bar = GetScrollBar(nBar);
  // Blocked because the bar is only following a position that the canvas has already decided.
  const QSignalBlocker block(bar);
  bar->setValue(nPos);
  m_pClient->Invalidate();
}

void CImageCanvas::OnScroll(int nBar, int nCode, int nThumb) {
  Scroll(nBar, nCode, nThumb);
}

void CImageCanvas::OnPaint(HDC hdc) {
  // Nothing else paints around a small image: the margin shows the button face, as the
  // dialog's background would.
  RECT all{0, 0, m_pClient->width(), m_pClient->height()};
  FillRect(hdc, &all, GetSysColorBrush(COLOR_BTNFACE));
  DrawImage(hdc, FALSE);
}

void CImageCanvas::OnLButtonDown(UINT, POINT point) {
  // A press on the margin, or where no pixel is hit, ends here without capture or message.
  if (!IsOnImage(point)) return;
  const int index = HitTestPixel(point.x, point.y);
  if (index == -1) return;
  // With the capture, the release arrives here even if the pointer has left the window, and
  // OnLButtonUp can then clean up.
  m_pClient->SetCapture();
  m_pClient->SetCursor(m_hPickCursor);
  // The parent is told in both modes. SendMessage returns only after it has handled the message,
  // so the index display of pick mode is drawn after anything the handler drew directly.
  if (CWnd* parent = CWnd::FromWidget(parentWidget()))
    parent->SendMessage(WM_PALETTE_INDEX_PICKED, 0, index);
  if (m_bPickMode) ShowIndexOnWindow(index);
}

void CImageCanvas::OnLButtonUp(UINT, POINT) {
  // Without the capture, the press did not start on the image and there is nothing to undo. In
  // pick mode the redraw removes the index display.
  if (CWnd::GetCapture() != m_pClient) return;
  if (m_bPickMode) RedrawErased();
  CWnd::ReleaseCapture();
}

void CImageCanvas::OnMouseMove(UINT, POINT point) {
  // While the capture is held, moves from outside the window arrive too, so the bounds are tested
  // before the image.
  const bool inClient =
      point.x >= 0 && point.y >= 0 && point.x < m_pClient->width() && point.y < m_pClient->height();
  m_pClient->SetCursor(inClient && IsOnImage(point) ? m_hPickCursor : m_hArrowCursor);
}

void CImageCanvas::wheelEvent(QWheelEvent* event) {
  // Shift, or a missing vertical bar, turns the wheel to the horizontal one.
  const bool horizontal = (event->modifiers() & Qt::ShiftModifier) || !m_pVBar->isVisibleTo(this);
  QScrollBar* bar = horizontal ? m_pHBar : m_pVBar;
  // The bar turns the wheel event into a slider action, which comes back through OnScroll. If the
  // chosen bar is hidden, the event is ignored and so passes on to the parent.
  if (bar->isVisibleTo(this))
    QApplication::sendEvent(bar, event);
  else
    event->ignore();
}
