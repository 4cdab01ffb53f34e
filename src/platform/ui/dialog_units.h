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
