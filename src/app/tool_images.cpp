// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "platform/ui/icons.h"
#include "res/command_ids.h"

namespace {

// Paints the toolbar pictures of the program's commands with plain shapes. DrawToolImage asks
// HasToolImage whether a command has a picture, then lets Paint draw it on a transparent pixmap,
// using the small helpers for motifs that several commands share. Helpers leave their pen and
// brush set on the painter, so a case that draws on top of one must set its own. HasToolImage and
// Paint list the same ids and must be changed together: an id only in Paint yields a null pixmap,
// and one only in HasToolImage yields an empty picture.
const QColor kInk(32, 32, 32);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 90, 190);
const QColor kYellow(230, 190, 60);
const QColor kRed(200, 40, 40);
const QColor kGreen(40, 150, 60);

// The outline adds a pixel, so the page covers w + 1 by h + 1.
void Page(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  p.drawRect(x, y, w, h);
}

// The down arrow is the up arrow with each y replaced by 14 - y: the tip goes from 1 to 13 and the
// shoulders from 8 to 6. Change both lists together.
void Arrow(QPainter& p, bool up, QColor c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  if (up)
    p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(14, 8), QPoint(10, 8), QPoint(10, 13),
                            QPoint(6, 13), QPoint(6, 8), QPoint(2, 8)}));
  else
    p.drawPolygon(QPolygon({QPoint(8, 13), QPoint(14, 6), QPoint(10, 6), QPoint(10, 1),
                            QPoint(6, 1), QPoint(6, 6), QPoint(2, 6)}));
}

void Magnifier(QPainter& p, const char* sign) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawEllipse(1, 1, 9, 9);
  p.setPen(QPen(kInk, 2.5));
  p.drawLine(9, 9, 14, 14);
  p.setPen(QPen(kBlue, 1.5));
  // This bar is the whole minus sign and also the horizontal half of the plus, so it is drawn
  // without a test.
  p.drawLine(3, 5, 8, 5);
  if (sign[0] == '+') p.drawLine(5, 3, 5, 8);
  if (sign[0] == '1') {
    p.drawLine(5, 3, 5, 8);
    p.drawLine(4, 3, 5, 3);
  }
}

void Undo(QPainter& p, bool redo) {
  // Mirrors the picture for redo, sending x to kToolImageWidth - x. The translation must come
  // before the scaling, or everything would land left of the pixmap. The transform is not undone,
  // so whatever is drawn afterwards with this painter is mirrored too.
  if (redo) {
    p.translate(kToolImageWidth, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(kBlue, 2));
  // With a brush set, drawPath would also fill the area under the open curve.
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  // The curve starts inside the arrowhead, which is painted later and covers the blunt end of the
  // line.
  path.moveTo(4, 6);
  path.cubicTo(8, 2, 15, 4, 12, 12);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(7, 3), QPoint(2, 9)}));
}

// Serves as the background for the frame commands, which paint their own mark over it.
void Filmstrip(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(QColor(90, 90, 90));
  p.drawRect(1, 3, 14, 9);
  p.setBrush(kPaper);
  p.drawRect(3, 5, 4, 5);
  p.drawRect(9, 5, 4, 5);
}

void Palette(QPainter& p) {
  const QColor cells[] = {kRed, kGreen, kBlue, kYellow, Qt::black, Qt::white};
  p.setPen(kInk);
  for (int i = 0; i < 6; ++i) {
    p.setBrush(cells[i]);
    // Three cells to a row: i = 4 is column 1 of row 1, at x = 1 + 5 = 6 and y = 2 + 6 = 8. With
    // its outline a cell fills its 5 by 6 step, so neighbours touch without a gap.
    p.drawRect(1 + (i % 3) * 5, 2 + (i / 3) * 6, 4, 5);
  }
}

void Checker(QPainter& p) {
  // Squares with an odd x + y are grey, so the one at x = 1, y = 0 is grey and the four corners
  // are white. Three squares of 4 from 2 end at 14, which is where the frame below is drawn.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      p.fillRect(2 + x * 4, 2 + y * 4, 4, 4, (x + y) % 2 ? QColor(200, 200, 200) : kPaper);
  p.setPen(kInk);
  p.setBrush(Qt::NoBrush);
  p.drawRect(2, 2, 12, 12);
}

// Later shapes cover earlier ones, so the order of the calls within a case is part of the picture.
// An id without a case draws nothing.
void Paint(QPainter& p, unsigned id) {
  switch (id) {
    case ID_FILE_NEW:
      Page(p, 3, 1, 10, 13);
      p.fillRect(9, 1, 4, 4, kYellow);
      break;
    case ID_FILE_OPEN:
      p.setPen(kInk);
      p.setBrush(kYellow);
      p.drawRect(1, 4, 13, 9);
      p.setBrush(kYellow.lighter(130));
      // The lighter front flap goes over the folder's back and leaves its upper edge showing.
      p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
      break;
    case ID_FILE_SAVE:
      p.setPen(kInk);
      p.setBrush(kBlue);
      p.drawRect(1, 1, 13, 13);
      p.setBrush(kPaper);
      p.drawRect(4, 1, 7, 5);
      p.fillRect(4, 9, 7, 5, QColor(200, 200, 200));
      break;
    case ID_FILE_PRINT:
      Page(p, 4, 1, 8, 5);
      // Page has left a white brush behind, so the body needs its own; the ink pen from Page is
      // still wanted.
      p.setBrush(QColor(160, 160, 160));
      p.drawRect(1, 6, 14, 6);
      // Painted after the body, so the sheet seems to come out at the front.
      Page(p, 4, 10, 8, 4);
      break;
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
      Undo(p, id == ID_EDIT_REDO);
      break;
    case ID_EDIT_CUT:
      p.setPen(QPen(kInk, 1.5));
      p.drawLine(5, 1, 10, 9);
      p.drawLine(11, 1, 6, 9);
      // The rings stay hollow because DrawToolImage makes a new painter for each picture, and that
      // starts without a brush.
      p.drawEllipse(2, 9, 4, 4);
      p.drawEllipse(10, 9, 4, 4);
      break;
    case ID_EDIT_COPY:
      Page(p, 1, 1, 8, 9);
      // Overlaps the first page, which is what makes the two read as a stack.
      Page(p, 6, 5, 8, 9);
      break;
    case ID_EDIT_PASTE:
      p.setPen(kInk);
      p.setBrush(QColor(170, 120, 60));
      p.drawRect(1, 2, 10, 12);
      p.fillRect(4, 1, 4, 3, QColor(120, 120, 120));
      Page(p, 6, 6, 8, 8);
      break;
    case ID_FRAME_DELETE:
      p.setPen(QPen(kRed, 2.5));
      p.drawLine(3, 2, 13, 12);
      p.drawLine(13, 2, 3, 12);
      break;
    case ID_FRAME_INSERT:
      Filmstrip(p);
      p.setPen(QPen(kGreen, 2));
      // The plus is centred on 12, 3: both strokes reach 3 to either side of it.
      p.drawLine(12, 0, 12, 6);
      p.drawLine(9, 3, 15, 3);
      break;
    case ID_FRAME_SAVE:
      Filmstrip(p);
      Arrow(p, false, kGreen);
      break;
    case ID_FRAME_MOVE_UP:
    case ID_FRAME_MOVE_DOWN:
      Arrow(p, id == ID_FRAME_MOVE_UP, kBlue);
      break;
    case ID_VIEW_PREVIEW:
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(QPolygon({QPoint(4, 1), QPoint(13, 7), QPoint(4, 13)}));
      break;
    case ID_VIEW_ZOOM_IN:
      Magnifier(p, "+");
      break;
    case ID_VIEW_ZOOM_OUT:
      Magnifier(p, "-");
      break;
    case ID_VIEW_ACTUAL_SIZE:
      Magnifier(p, "1");
      break;
    case ID_TOOLS_CROP_IMAGE:
      p.setPen(QPen(kInk, 2));
      // Two right angles that cross, one with its corner at 4, 11 and the other with its corner at
      // 11, 4, enclose the area to keep.
      p.drawLine(4, 0, 4, 11);
      p.drawLine(4, 11, 15, 11);
      p.drawLine(1, 4, 11, 4);
      p.drawLine(11, 4, 11, 14);
      break;
    case ID_TOOLS_MOVE_IMAGE:
      p.setPen(QPen(kInk, 1.5));
      p.drawLine(8, 1, 8, 13);
      p.drawLine(2, 7, 14, 7);
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      // The four heads sit over the ends of the cross and hide them.
      p.drawPolygon(QPolygon({QPoint(8, 0), QPoint(11, 3), QPoint(5, 3)}));
      p.drawPolygon(QPolygon({QPoint(8, 14), QPoint(11, 11), QPoint(5, 11)}));
      p.drawPolygon(QPolygon({QPoint(1, 7), QPoint(4, 4), QPoint(4, 10)}));
      p.drawPolygon(QPolygon({QPoint(15, 7), QPoint(12, 4), QPoint(12, 10)}));
      break;
    case ID_TOOLS_EDIT_PALETTE:
      Palette(p);
      break;
    case ID_TOOLS_SELECT_TRANSPARENT:
      Checker(p);
      p.setPen(QPen(kRed, 2));
      p.drawLine(9, 9, 15, 15);
      break;
    case ID_VIEW_HIDE_TRANSPARENT:
    case ID_VIEW_HIDE_TRANSPARENT_MENU:
      Checker(p);
      p.fillRect(6, 6, 4, 4, kPaper);
      break;
    case ID_APP_ABOUT:
      p.setPen(kInk);
      p.setBrush(kBlue);
      p.drawEllipse(1, 0, 14, 14);
      p.setPen(QPen(kPaper, 2));
      p.drawLine(8, 6, 8, 11);
      p.drawPoint(8, 3);
      break;
    default:
      break;
  }
}

// Lets DrawToolImage answer with a null pixmap instead of a blank one, so a caller can tell that
// there is no picture.
bool HasToolImage(unsigned id) {
  switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_PRINT:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_FRAME_DELETE:
    case ID_FRAME_INSERT:
    case ID_FRAME_SAVE:
    case ID_FRAME_MOVE_UP:
    case ID_FRAME_MOVE_DOWN:
    case ID_VIEW_PREVIEW:
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT:
    case ID_VIEW_ACTUAL_SIZE:
    case ID_TOOLS_CROP_IMAGE:
    case ID_TOOLS_MOVE_IMAGE:
    case ID_TOOLS_EDIT_PALETTE:
    case ID_TOOLS_SELECT_TRANSPARENT:
    case ID_VIEW_HIDE_TRANSPARENT:
    case ID_VIEW_HIDE_TRANSPARENT_MENU:
    case ID_APP_ABOUT:
      return true;
    default:
      return false;
  }
}

}  // namespace

QPixmap DrawToolImage(unsigned id) {
  if (!HasToolImage(id)) return QPixmap();
  QPixmap pm(kToolImageWidth, kToolImageHeight);
  // A new pixmap has undefined contents, so it must be cleared before anything is painted.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  Paint(p, id);
  return pm;
}
