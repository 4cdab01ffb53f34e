// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window base of the framework stand-in. A CWnd is attached to one Qt widget (which the Qt
// parent chain owns); private messages, one-shot timers, capture and show/enable state go
// through it so that window classes are written against one small interface.

#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "platform/framework/framework_types.h"
#include "platform/ui/timer_set.h"

using LRESULT = std::intptr_t;

constexpr UINT WM_USER = 0x0400;

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Binds this object to a widget; the widget may be found back with FromWidget.
  void Attach(QWidget* widget);
  QWidget* GetWidget() const { return m_pWidget.data(); }
  static CWnd* FromWidget(const QWidget* widget);

  // Synchronous delivery of a private message; unknown messages return 0.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // One-shot: the timer fires once after the interval unless killed or set again first.
  void SetTimer(UINT id, int milliseconds);
  BOOL KillTimer(UINT id);
  // The pending interval of a timer, or -1 when it is not set (tests drive timers by hand).
  int GetTimerInterval(UINT id) const;
  virtual void OnTimer(UINT id);

  void SetCapture();
  static void ReleaseCapture();
  static CWnd* GetCapture();

  BOOL ShowWindow(bool show);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(bool enable);
  BOOL IsWindowEnabled() const;
  void SetWindowText(const QString& text);
  QString GetWindowText() const;
  virtual void Invalidate();
  virtual void UpdateWindow();
  RECT GetClientRect() const;

 private:
  QPointer<QWidget> m_pWidget;
  CTimerSet m_timers{[this](UINT id) { OnTimer(id); }};
  static CWnd* s_pCapture;
};
