// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/wnd.h"

#include <QVariant>

namespace {
// Forwards the window calls to one attached Qt widget; with no widget they do nothing or return a
// default. The widget carries the address of its CWnd in a dynamic property, which Attach writes,
// FromWidget reads and the destructor clears. Mouse capture is one static pointer shared by all
// windows, so at most one of them holds it.
constexpr const char* kWndProperty = "torvaneWnd";
}

CWnd* CWnd::s_pCapture = nullptr;

// Clears both places that still refer to this object, or GetCapture and FromWidget would hand out
// a dangling pointer. The widget may already be gone; the QPointer then reads null.
CWnd::~CWnd() {
  if (s_pCapture == this) ReleaseCapture();
  if (m_pWidget) m_pWidget->setProperty(kWndProperty, QVariant());
}

void CWnd::Attach(QWidget* widget) {
  m_pWidget = widget;
  if (widget)
    widget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

CWnd* CWnd::FromWidget(const QWidget* widget) {
  if (!widget) return nullptr;
  const QVariant v = widget->property(kWndProperty);
  return v.isValid() ? reinterpret_cast<CWnd*>(v.value<quintptr>()) : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT, WPARAM, LPARAM) {
  return 0;
}

void CWnd::SetTimer(UINT id, int milliseconds) {
  m_timers.Set(id, milliseconds);
}

BOOL CWnd::KillTimer(UINT id) {
  return m_timers.Kill(id);
}

int CWnd::GetTimerInterval(UINT id) const {
  return m_timers.Interval(id);
}

void CWnd::OnTimer(UINT) {}

void CWnd::SetCapture() {
  // The previous holder's mouse grab must end before the shared pointer is overwritten, as
  // ReleaseCapture finds the widget through that pointer.
  if (s_pCapture && s_pCapture != this) ReleaseCapture();
  s_pCapture = this;
  // Qt lets only a visible widget grab the mouse. The capture is recorded either way, so
  // GetCapture also names a hidden window.
  if (m_pWidget && m_pWidget->isVisible()) m_pWidget->grabMouse();
}

void CWnd::ReleaseCapture() {
  if (!s_pCapture) return;
  if (s_pCapture->m_pWidget) s_pCapture->m_pWidget->releaseMouse();
  s_pCapture = nullptr;
}

CWnd* CWnd::GetCapture() {
  return s_pCapture;
}

BOOL CWnd::ShowWindow(bool show) {
  if (!m_pWidget) return FALSE;
  const BOOL wasVisible = m_pWidget->isVisible();
  m_pWidget->setVisible(show);
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  return m_pWidget && m_pWidget->isVisible();
}

BOOL CWnd::EnableWindow(bool enable) {
  if (!m_pWidget) return FALSE;
  // The result tells whether the window was disabled before, the opposite sense to ShowWindow:
  // enabling an enabled window returns FALSE.
  const BOOL wasDisabled = !m_pWidget->isEnabled();
  m_pWidget->setEnabled(enable);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  return m_pWidget && m_pWidget->isEnabled();
}

void CWnd::SetWindowText(const QString& text) {
  if (m_pWidget) m_pWidget->setWindowTitle(text);
}

QString CWnd::GetWindowText() const {
  return m_pWidget ? m_pWidget->windowTitle() : QString();
}

void CWnd::Invalidate() {
  if (m_pWidget) m_pWidget->update();
}

void CWnd::UpdateWindow() {
  // Paints before returning, whereas Invalidate only queues a paint event.
  if (m_pWidget) m_pWidget->repaint();
}

RECT CWnd::GetClientRect() const {
  RECT rc;
  if (m_pWidget) {
    rc.right = m_pWidget->width();
    rc.bottom = m_pWidget->height();
  }
  // RECT starts out as zeros, so without a widget the result is empty; a 200 by 100 widget gives
  // 0, 0, 200, 100.
  return rc;
}
