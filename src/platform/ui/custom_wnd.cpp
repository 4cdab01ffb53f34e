// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/custom_wnd.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <set>

#include "platform/ui/virtual_keys.h"

namespace {

// Live windows, so that a handle from old code cannot reach a deleted window.
std::set<const CCustomWnd*>& LiveWindows() {
  // Built on first use, so it exists before the first window adds itself, whatever the order of
  // static initialization.
  static std::set<const CCustomWnd*> windows;
  return windows;
}

POINT ToPoint(const QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  return POINT{p.x(), p.y()};
}

}  // namespace

// Qt's buttons() no longer holds the button being released, so the flags passed to OnLButtonUp
// come without MK_LBUTTON.
UINT MouseFlags(const QMouseEvent& event) {
  UINT flags = 0;
  if (event.buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (event.buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  if (event.modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (event.modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

CCustomWnd::CCustomWnd(QWidget* parent) : QWidget(parent) {
  Attach(this);
  LiveWindows().insert(this);
  // paintEvent covers the client area with the backing bitmap, so Qt need not erase the background
  // first, which would flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

CCustomWnd::~CCustomWnd() {
  LiveWindows().erase(this);
  if (m_hBacking) DeleteObject(m_hBacking);
  FreeRetiredBackings();
}

// DeleteObject refuses a bitmap that is still selected into a DC. Such a bitmap stays in the list
// and is tried again at the next ReleaseDC or in the destructor.
void CCustomWnd::FreeRetiredBackings() {
  std::erase_if(m_retiredBackings, [](HBITMAP b) { return DeleteObject(b) != FALSE; });
}

CCustomWnd* CCustomWnd::FromHandle(HWND hwnd) {
  // The pointer is only compared with the addresses in the set and not followed, so a stale handle
  // gives null instead of touching freed memory.
  auto* wnd = reinterpret_cast<CCustomWnd*>(hwnd);
  return LiveWindows().count(wnd) ? wnd : nullptr;
}

void CCustomWnd::EnsureBacking() {
  // A widget may have width or height 0; the bitmap is then still at least 1 by 1.
  const int w = std::max(1, width());
  const int h = std::max(1, height());
  if (m_hBacking && m_hBacking->width == w && m_hBacking->height == h) return;
  HBITMAP fresh = CreateBitmap(w, h, 1, 32, nullptr);
  // Without a new bitmap the old one stays in use at its old size, and the next call tries again.
  if (!fresh) return;
  if (m_hBacking) {
    // Keep what was drawn; the newly exposed part is painted by OnPaint.
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, m_hBacking);
    HGDIOBJ oldDst = SelectObject(dst, fresh);
    BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
    // Both bitmaps must leave these DCs before the DCs go; the old one could not be deleted below
    // while still selected.
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    // A window DC that is still out keeps the old one selected; it goes when that DC does.
    if (!DeleteObject(m_hBacking)) m_retiredBackings.push_back(m_hBacking);
  }
  m_hBacking = fresh;
  m_bNeedsPaint = true;
}

HBITMAP CCustomWnd::GetBackingBitmap() {
  EnsureBacking();
  return m_hBacking;
}

HDC CCustomWnd::GetDC() {
  // The bitmap must match the window's size before it is selected: a later resize replaces
  // m_hBacking, and this DC would go on drawing into the retired one.
  EnsureBacking();
  HDC hdc = CreateCompatibleDC(nullptr);
  if (!hdc) return nullptr;
  // A window DC: it shares the backing bitmap with any other one that is out.
  hdc->screen = true;
  hdc->window = GetSafeHwnd();
  SelectObject(hdc, m_hBacking);
  return hdc;
}

void CCustomWnd::ReleaseDC(HDC hdc) {
  if (!hdc) return;
  // The DC goes first, since it may be the last one holding a retired bitmap, which the next line
  // can then free.
  DeleteDC(hdc);
  FreeRetiredBackings();
  update();  // shows the backing bitmap as it is now, without OnPaint
}

void CCustomWnd::Invalidate() {
  m_bNeedsPaint = true;
  update();
}

void CCustomWnd::DestroyWindow() {
  if (!m_bDestroyed) {
    m_bDestroyed = true;
    // Called here and not from the destructor, where a virtual call would no longer reach the
    // derived class's override. The window must have been created with new, as it deletes itself
    // next.
    OnDestroy();
  }
  delete this;
}

void CCustomWnd::paintEvent(QPaintEvent*) {
  EnsureBacking();
  if (!m_hBacking) return;
  if (m_bNeedsPaint) {
    // Cleared before OnPaint runs, so that an Invalidate made inside OnPaint is kept and leads to
    // another paint.
    m_bNeedsPaint = false;
    HDC hdc = CreateCompatibleDC(nullptr);
    if (hdc) {
      hdc->screen = true;
      hdc->window = GetSafeHwnd();
      HGDIOBJ old = SelectObject(hdc, m_hBacking);
      OnPaint(hdc);
      SelectObject(hdc, old);
      DeleteDC(hdc);
    }
  }
  int stride = 0;
  std::uint32_t* pixels = GetBitmapPixels(m_hBacking, &stride);
  if (!pixels) return;
  // The QImage wraps the bitmap's own pixels without copying them, so the bitmap must stay alive
  // until drawImage is done. Format_RGB32 ignores the top byte of each pixel.
  const QImage image(reinterpret_cast<const uchar*>(pixels), m_hBacking->width, m_hBacking->height,
                     stride, QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void CCustomWnd::resizeEvent(QResizeEvent*) {
  // The backing gets its new size first, so an OnSize override that draws through GetDC finds the
  // whole new area.
  EnsureBacking();
  OnSize(0, width(), height());
}

void CCustomWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    OnLButtonDown(MouseFlags(*event), ToPoint(*event));
  else if (event->button() == Qt::RightButton)
    OnRButtonDown(MouseFlags(*event), ToPoint(*event));
}

void CCustomWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    OnLButtonUp(MouseFlags(*event), ToPoint(*event));
  else if (event->button() == Qt::RightButton)
    OnRButtonUp(MouseFlags(*event), ToPoint(*event));
}

// Qt sends a double click in place of the second press. For buttons other than the left it is
// handled as a press, so that two quick right clicks give two OnRButtonDown calls.
void CCustomWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    OnLButtonDblClk(MouseFlags(*event), ToPoint(*event));
  else
    mousePressEvent(event);
}

void CCustomWnd::mouseMoveEvent(QMouseEvent* event) {
  OnMouseMove(MouseFlags(*event), ToPoint(*event));
}

void CCustomWnd::keyPressEvent(QKeyEvent* event) {
  const UINT vk = VirtualKeyFromEvent(*event);
  // Keys without a virtual key code go to QWidget, which ignores them so that they can travel on
  // to the parent widget.
  if (vk == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Bit 14 of the flags: the key was already down (auto-repeat).
  OnKeyDown(vk, 1, event->isAutoRepeat() ? 0x4000 : 0);
}

void CCustomWnd::keyReleaseEvent(QKeyEvent* event) {
  const UINT vk = VirtualKeyFromEvent(*event);
  if (vk == 0) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  OnKeyUp(vk, 1, 0);
}

void CCustomWnd::OnPaint(HDC) {}
void CCustomWnd::OnLButtonDown(UINT, POINT) {}
void CCustomWnd::OnLButtonUp(UINT, POINT) {}
void CCustomWnd::OnLButtonDblClk(UINT, POINT) {}
void CCustomWnd::OnRButtonDown(UINT, POINT) {}
void CCustomWnd::OnRButtonUp(UINT, POINT) {}
void CCustomWnd::OnMouseMove(UINT, POINT) {}
void CCustomWnd::OnKeyDown(UINT, UINT, UINT) {}
void CCustomWnd::OnKeyUp(UINT, UINT, UINT) {}
void CCustomWnd::OnSize(UINT, int, int) {}
void CCustomWnd::OnDestroy() {}
