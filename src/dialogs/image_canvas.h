// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The palette dialog's image canvas: one 8-bit image zoomed in fixed steps between its own
// scroll bars, drawn on the software raster, reporting the palette index under a click to its
// parent with WM_PALETTE_INDEX_PICKED. The image and palette are the dialog's; the canvas
// only borrows them.

#include <QCursor>
#include <QFrame>

#include "dialogs/logic/image_canvas_core.h"
#include "platform/ui/custom_wnd.h"

class QScrollBar;
class CImageCanvasClient;

class CImageCanvas : public QFrame, public CImageCanvasCore {
 public:
  CImageCanvas();
  ~CImageCanvas() override;

  // A child of the parent with a sunken client edge, placed at rc (parent pixels). The client
  // area inside the edge is what SetSource is to be given.
  BOOL Create(QWidget* pParent, const RECT& rc, UINT nID);
  void MoveWindow(const RECT& rc);
  SIZE GetClientSize() const;

  // Draws the image with the erase buffer on the window.
  void RedrawErased();
  // Shows every pixel of the index in the button-face colour on the window.
  void ShowIndexOnWindow(int nIndex);
  void InvalidateImage();

  // Mouse handlers, client coordinates of the image area.
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnLButtonUp(UINT nFlags, POINT point);
  void OnMouseMove(UINT nFlags, POINT point);
  void OnPaint(HDC hdc);
  // A scroll-bar request (SB_* code) on one axis.
  void OnScroll(int nBar, int nCode, int nThumb);

  CCustomWnd* GetClientWnd() const;
  QScrollBar* GetScrollBar(int nBar) const;
  QCursor m_hPickCursor;
  QCursor m_hArrowCursor{Qt::ArrowCursor};

 protected:
  void UpdateScrollBars() override;
  void RedrawImage(BOOL bErase) override;
  void OnScrolled(int nBar, int dx, int dy, int nPos) override;
  // The wheel scrolls the picture as the bars would.
  void wheelEvent(QWheelEvent* event) override;

 private:
  void LayoutParts(const CANVASBARS& bars);

  CImageCanvasClient* m_pClient;
  QScrollBar* m_pHBar;
  QScrollBar* m_pVBar;
};
