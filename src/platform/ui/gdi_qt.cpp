// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/gdi_qt.h"

#include <cstdlib>

// Converts GDI colours, fonts and DT_* text flags to their Qt counterparts; each function depends
// on its arguments alone.
QColor ToQColor(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QFont ToQFont(const FontObject* font, const QFont& base) {
  QFont qfont = base;
  if (!font) return qfont;
  if (!font->faceName.empty()) qfont.setFamily(QString::fromStdString(font->faceName));
  // The sign of the height is dropped: -12 and 12 both give 12 pixels.
  if (font->height != 0) qfont.setPixelSize(std::abs(font->height));
  // Weights collapse to two steps, so 600 comes out normal and 700 bold.
  qfont.setWeight(font->weight >= 700 ? QFont::Bold : QFont::Normal);
  qfont.setItalic(font->italic);
  return qfont;
}

int ToQtTextFlags(UINT format) {
  int flags = 0;
  // Centre wins when both DT_CENTER and DT_RIGHT are set.
  flags |= (format & DT_CENTER)  ? Qt::AlignHCenter
           : (format & DT_RIGHT) ? Qt::AlignRight
                                 : Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    flags |= (format & DT_VCENTER)  ? Qt::AlignVCenter
             : (format & DT_BOTTOM) ? Qt::AlignBottom
                                    : Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  // Qt clips text to its rectangle unless told not to; DT_NOCLIP lets it reach past.
  if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
  return flags;
}
