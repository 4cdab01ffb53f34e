// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A view that scrolls a logical area larger than its window. The client area is a
// raster-backed viewport between two scroll bars: client DCs and paint DCs draw into its
// backing bitmap, and OnPrepareDC moves their origin by the scroll position so that views draw
// in logical coordinates.

#include "platform/gdi/gdi.h"
#include "platform/ui/custom_wnd.h"
#include "platform/ui/view_wnd.h"

class QMimeData;
class QScrollBar;
class CScrollViewport;

class CScrollView : public CViewWnd {
 public:
  CScrollView();
  ~CScrollView() override;

  // Page and line sizes of 0 take the defaults: a tenth of the total, a tenth of the page.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, SIZE sizePage = SIZE{}, SIZE sizeLine = SIZE{});
  SIZE GetTotalSize() const { return m_totalLog; }
  SIZE GetPageSize() const { return m_pageDev; }
  SIZE GetLineSize() const { return m_lineDev; }
  POINT GetScrollPosition() const;
  // Clamped to the scrollable range.
  void ScrollToPosition(POINT pt);

  // The viewport's area, without the scroll bars; origin (0, 0).
  RECT GetClientRect() const;
  // A DC over the viewport's backing bitmap; ReleaseDC shows what was drawn.
  HDC GetDC();
  void ReleaseDC(HDC hdc);
  void Invalidate() override;
  void UpdateWindow() override;
  CCustomWnd* GetViewport() const;
  // The whole logical area with room for the bars: a frame of that size shows everything.
  QSize sizeHint() const override;
  // How far one wheel notch scrolls in the direction of bar: the bar's line steps the
  // desktop asks for, but never more than a third of the visible page.
  int WheelStep(const QScrollBar* bar) const;

  // For the screen: the viewport origin moves by minus the scroll position.
  virtual void OnPrepareDC(HDC hdc);
  using CViewWnd::OnPrepareDC;

  // Makes the client area a drop target: drags over it reach the OnDrag* handlers.
  void RegisterDropTarget();
  // Drops at client points; enter and over return the effect shown (DROPEFFECT_*), 0 refuses.
  // nKeyState carries MK_CONTROL and MK_SHIFT.
  virtual unsigned OnDragEnter(const QMimeData*, UINT, POINT) { return 0; }
  virtual unsigned OnDragOver(const QMimeData*, UINT, POINT) { return 0; }
  virtual void OnDragLeave() {}
  virtual void OnDrop(const QMimeData*, unsigned, POINT) {}

 protected:
  friend class CScrollViewport;
  // The DC draws into the viewport's backing bitmap, device coordinates; the default paints
  // the view background and calls OnDraw on a prepared DC.
  virtual void OnPaint(HDC hdc);
  virtual void OnDraw(HDC) {}
  virtual void OnLButtonDown(UINT, POINT) {}
  virtual void OnLButtonUp(UINT, POINT) {}
  virtual void OnLButtonDblClk(UINT, POINT) {}
  virtual void OnRButtonDown(UINT, POINT) {}
  virtual void OnMouseMove(UINT, POINT) {}
  virtual void OnKeyDown(UINT, UINT, UINT) {}
  virtual void OnKeyUp(UINT, UINT, UINT) {}
  virtual void OnSize(UINT, int, int) {}

  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateBars();

  CScrollViewport* m_pViewport;
  QScrollBar* m_pHBar;
  QScrollBar* m_pVBar;
  int m_nMapMode = MM_TEXT;
  SIZE m_totalLog{};
  SIZE m_pageDev{};
  SIZE m_lineDev{};
  bool m_bUpdatingBars = false;
  int m_nWheelRemainder = 0;  // eighths of a degree not yet scrolled (high-resolution wheels)
};
