// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/dialog/preview_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "platform/ui/icons.h"

namespace {

constexpr int kW = 16, kH = 15;

void Triangle(QPainter& p, int x0, int x1, bool pointsRight) {
  QPainterPath path;
  const int tip = pointsRight ? x1 : x0, base = pointsRight ? x0 : x1;
  path.moveTo(base, 3);
  path.lineTo(tip, 7.5);
  path.lineTo(base, 12);
  path.closeSubpath();
  p.fillPath(path, p.brush());
}

}  // namespace

QIcon PreviewToolIcon(int image) {
  if (image < 0 || image > 5) return QIcon();
  QPixmap pm(kW, kH);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor ink(0, 0, 128);
  p.setBrush(ink);
  p.setPen(Qt::NoPen);
  switch (image) {
    case 0:
      Triangle(p, 4, 12, true);
      break;  // play
    case 1:
      p.drawRect(4, 3, 8, 9);
      break;  // stop
    case 2:   // rewind: bar and two triangles
      p.drawRect(2, 3, 2, 9);
      Triangle(p, 4, 9, false);
      Triangle(p, 9, 14, false);
      break;
    case 3:  // previous: bar and triangle, rewind with one triangle
      p.drawRect(3, 3, 2, 9);
      Triangle(p, 5, 12, false);
      break;
    case 4:  // next: triangle and bar, last with one triangle (play has no bar)
      Triangle(p, 3, 10, true);
      p.drawRect(11, 3, 2, 9);
      break;
    case 5:  // last: two triangles and bar
      Triangle(p, 2, 7, true);
      Triangle(p, 7, 12, true);
      p.drawRect(12, 3, 2, 9);
      break;
  }
  p.end();
  return ToolIcon(pm);
}
