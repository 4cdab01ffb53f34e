// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/view.h"

void CGifViewerView::OnPaint(HDC hdc) {
  OnPrepareDC(hdc);
  // The backing bitmap is repainted whole, so the invalid rectangle is the client area.
  RECT rc = GetClientRect();
  POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  DPtoLP(hdc, corners, 2);
  PaintRect(hdc, RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
}

void CGifViewerView::RedrawAllTiles() {
  HDC hdc = GetDC();
  if (!hdc) return;
  OnPrepareDC(hdc);
  DrawAllTiles(hdc);
  ReleaseDC(hdc);
}

void CGifViewerView::EraseLastTiles(int n) {
  HDC hdc = GetDC();
  if (!hdc) return;
  OnPrepareDC(hdc);
  EraseTiles(hdc, GetDocument()->GetFrameCount(), n);
  ReleaseDC(hdc);
}
