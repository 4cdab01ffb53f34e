// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "platform/framework/command_def.h"
#include "platform/ui/ui_tables.h"

namespace {

// Paints the program's cursors, tool button images and application icon in code. CommandIcon picks
// a theme or a painted image and passes it through ToolIcon, which adds the greyed form.
// LoadProgramCursor pairs the images drawn here with hot spots in the same 32 x 32 coordinates, so
// a changed shape needs its hot spot changed too.
QPixmap DrawCursorImage(unsigned id) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::white, 3));
  auto both = [&p](auto draw) {
    // The wide white pass goes first, so the thin black lines keep a light edge and show on dark
    // and light pictures alike.
    p.setPen(QPen(Qt::white, 3));
    draw();
    p.setPen(QPen(Qt::black, 1));
    draw();
  };
  if (id == IDC_CROP) {
    both([&p] {
      p.drawLine(8, 2, 8, 24);
      p.drawLine(8, 24, 30, 24);
      p.drawLine(2, 8, 24, 8);
      p.drawLine(24, 8, 24, 30);
    });
  } else if (id == IDC_PICK_COLOR) {
    both([&p] {
      p.drawLine(2, 29, 12, 19);
      p.drawLine(12, 19, 20, 11);
      p.drawEllipse(18, 3, 10, 10);
    });
  }
  return pm;
}

}  // namespace

QPixmap GreyedToolImage(const QPixmap& normal) {
  // The loop needs 32-bit pixels with colours not premultiplied, so that alpha can be scaled
  // without touching the grey.
  QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Grey, lightened towards white and mostly see-through: plainly out of use on any face.
      const int grey = 128 + qGray(row[x]) / 2;
      // Black becomes grey 128 and white 255; full opacity 255 drops to 102, and clear pixels stay
      // clear.
      row[x] = qRgba(grey, grey, grey, qAlpha(row[x]) * 2 / 5);
    }
  }
  return QPixmap::fromImage(image);
}

QIcon ToolIcon(const QPixmap& normal) {
  QIcon icon;
  if (normal.isNull()) return icon;
  icon.addPixmap(normal, QIcon::Normal);
  icon.addPixmap(GreyedToolImage(normal), QIcon::Disabled);
  return icon;
}

QIcon CommandIcon(const COMMANDDEF& def) {
  const QSize size(kToolImageWidth, kToolImageHeight);
  if (def.pszThemeIcon && QIcon::hasThemeIcon(QString::fromLatin1(def.pszThemeIcon)))
    return ToolIcon(QIcon::fromTheme(QString::fromLatin1(def.pszThemeIcon)).pixmap(size));
  return ToolIcon(UiDrawToolImage(def.nID));
}

QImage DrawApplicationIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A 32-unit grid, as the scalable icon draws it.
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
  // Three overlapping squares, each 5 units further right and down; the last covers 12.5 to 30.5
  // and holds the white triangle.
  for (int i = 0; i < 3; ++i) {
    p.setBrush(QColor::fromHsv(200 + i * 50, 160, 230));
    p.drawRoundedRect(QRectF(2.5 + i * 5, 2.5 + i * 5, 18, 18), 2, 2);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  const QPointF play[] = {{18, 16.5}, {18, 26.5}, {26.5, 21.5}};
  p.drawPolygon(play, 3);
  return image;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : kApplicationIconSizes)
    icon.addPixmap(QPixmap::fromImage(DrawApplicationIcon(size)));
  return icon;
}

QCursor LoadProgramCursor(unsigned id) {
  switch (id) {
    case IDC_MOVE:
      return QCursor(Qt::SizeAllCursor);
    case IDC_CROP:
      // The hot spot is the lower left corner, where two of the drawn lines meet.
      return QCursor(DrawCursorImage(id), 8, 24);
    case IDC_PICK_COLOR:
      // The hot spot is the lower end of the slanted line.
      return QCursor(DrawCursorImage(id), 2, 29);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}
