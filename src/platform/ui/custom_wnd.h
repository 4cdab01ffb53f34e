// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window that draws itself through the software raster. It keeps a backing bitmap of its
// client area: OnPaint draws into it when the window was invalidated, a client DC (GetDC)
// draws into it at any time, as mouse handlers do for rubber bands, and the screen only ever
// shows a copy of it. Qt's input events arrive as the handlers below.

#include <QWidget>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/wnd.h"

class CCustomWnd : public QWidget, public CWnd {
  Q_OBJECT

 public:
  explicit CCustomWnd(QWidget* parent = nullptr);
  ~CCustomWnd() override;

  HWND GetSafeHwnd() const { return reinterpret_cast<HWND>(const_cast<CCustomWnd*>(this)); }
  static CCustomWnd* FromHandle(HWND hwnd);

  // A DC over the backing bitmap; ReleaseDC puts what was drawn on the screen.
  HDC GetDC();
  void ReleaseDC(HDC hdc);
  // Draws with OnPaint on the next paint; UpdateWindow paints at once.
  void Invalidate() override;
  // The backing bitmap (its pixels are the picture the window shows).
  HBITMAP GetBackingBitmap();
  void SetCursor(const QCursor& cursor) { setCursor(cursor); }
  // Runs OnDestroy, then deletes the window.
  void DestroyWindow();

 protected:
  // hdc draws into the backing bitmap; the area outside what is drawn keeps its old pixels.
  virtual void OnPaint(HDC hdc);
  virtual void OnLButtonDown(UINT nFlags, POINT point);
  virtual void OnLButtonUp(UINT nFlags, POINT point);
  virtual void OnLButtonDblClk(UINT nFlags, POINT point);
  virtual void OnRButtonDown(UINT nFlags, POINT point);
  virtual void OnRButtonUp(UINT nFlags, POINT point);
  virtual void OnMouseMove(UINT nFlags, POINT point);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual void OnDestroy();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void EnsureBacking();
  // Frees the backings replaced while a window DC still had them selected.
  void FreeRetiredBackings();

  HBITMAP m_hBacking = nullptr;
  std::vector<HBITMAP> m_retiredBackings;
  bool m_bNeedsPaint = true;
  bool m_bDestroyed = false;
};

// Mouse flags of a Qt event: MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL.
UINT MouseFlags(const QMouseEvent& event);
