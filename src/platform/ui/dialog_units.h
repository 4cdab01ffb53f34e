// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialog units: layouts given in quarters of the average character width and eighths of the
// character height of the window's font.

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

inline int DluToPixelsX(const QWidget* w, int dlu) {
  return dlu * QFontMetrics(w->font()).averageCharWidth() / 4;
}
inline int DluToPixelsY(const QWidget* w, int dlu) {
  return dlu * QFontMetrics(w->font()).height() / 8;
}
inline QSize DialogUnitsToPixels(const QWidget* w, QSize dlu) {
  return QSize(DluToPixelsX(w, dlu.width()), DluToPixelsY(w, dlu.height()));
}

// A control's rectangle in a template: position and size in dialog units.
struct DLURECT {
  int x, y, cx, cy;
};
inline QRect DluRectToPixels(const QWidget* w, const DLURECT& r) {
  return QRect(DluToPixelsX(w, r.x), DluToPixelsY(w, r.y), DluToPixelsX(w, r.cx),
               DluToPixelsY(w, r.cy));
}
