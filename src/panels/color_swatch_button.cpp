// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/color_swatch_button.h"

#include <QPainter>

#include "platform/gdi/gdi.h"

// Fills an inset rectangle with m_crColor, or a hatch while disabled, and outlines it in black.
// Assigning the colour does not repaint, so CFramePropPage calls update() afterwards.
void CColorSwatchButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect face = rect().adjusted(2, 2, -3, -3);
  if (isEnabled()) {
    painter.setBrush(QColor(GetRValue(m_crColor), GetGValue(m_crColor), GetBValue(m_crColor)));
  } else {
    painter.setBrush(
        QBrush(palette().color(QPalette::Disabled, QPalette::WindowText), Qt::BDiagPattern));
  }
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(face);
}
