// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/painter_surface.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "platform/gdi/dc.h"
#include "platform/ui/gdi_qt.h"

namespace {

// Turns GDI-style calls into QPainter calls. A RECT excludes its right and bottom edges, so left
// 10 and right 30 become a QRect 20 pixels wide. Line, DrawBitmap and DrawText each open a
// CClipScope before they change pen, font or render hints, so those changes end with the call;
// FillRect clips by arithmetic and leaves the painter's state alone. The device, printer and
// painter pointers are kept as passed and not deleted here, so they must stay valid while the
// surface draws.
QRect ToQRect(const RECT& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Clips the painter for one figure and puts it back after.
class CClipScope {
 public:
  // The save must come before the clip is set, so that the restore in the destructor brings back
  // the caller's clip along with its pen, font and hints.
  CClipScope(QPainter* p, const RECT& clip) : m_p(p) {
    m_p->save();
    m_p->setClipRect(ToQRect(clip));
  }
  ~CClipScope() { m_p->restore(); }
  CClipScope(const CClipScope&) = delete;
  CClipScope& operator=(const CClipScope&) = delete;

 private:
  QPainter* m_p;
};

}  // namespace

CPainterSurface::CPainterSurface(QPaintDevice* device, QPrinter* printer, QPainter* painter)
    : m_pDevice(device), m_pPrinter(printer), m_pPainter(painter) {}

int CPainterSurface::DeviceCaps(int index) const {
  if (!m_pDevice) return 0;
  switch (index) {
    case HORZRES:
      return m_pDevice->width();
    case VERTRES:
      return m_pDevice->height();
    case BITSPIXEL:
      return 24;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case LOGPIXELSX:
      return m_pDevice->logicalDpiX();
    case LOGPIXELSY:
      return m_pDevice->logicalDpiY();
    default:
      break;
  }
  if (!m_pPrinter) {
    if (index == PHYSICALWIDTH) return m_pDevice->width();
    if (index == PHYSICALHEIGHT) return m_pDevice->height();
    return 0;  // no offsets without paper around the page
  }
  const QRectF paper = m_pPrinter->paperRect(QPrinter::DevicePixel);
  const QRectF page = m_pPrinter->pageRect(QPrinter::DevicePixel);
  switch (index) {
    case PHYSICALWIDTH:
      return qRound(paper.width());
    case PHYSICALHEIGHT:
      return qRound(paper.height());
    case PHYSICALOFFSETX:
      // The offset is the unprintable margin, measured from the paper's edge: a page starting at
      // 100 on paper starting at 0 gives 100.
      return qRound(page.left() - paper.left());
    case PHYSICALOFFSETY:
      return qRound(page.top() - paper.top());
    default:
      return 0;
  }
}

void CPainterSurface::FillRect(const RECT& rect, COLORREF color, const RECT& clip) {
  if (!m_pPainter) return;
  const QRect r = ToQRect(rect).intersected(ToQRect(clip));
  if (!r.isEmpty()) m_pPainter->fillRect(r, ToQColor(color));
}

void CPainterSurface::Line(POINT a, POINT b, COLORREF color, int width, const RECT& clip) {
  if (!m_pPainter) return;
  CClipScope scope(m_pPainter, clip);
  QPen pen(ToQColor(color));
  pen.setWidth(width);
  // Qt's default square cap would lengthen the line by half the pen width at both ends, 5 pixels
  // each for a width of 10. A width of 0 still draws, as Qt's one-pixel cosmetic pen.
  pen.setCapStyle(Qt::FlatCap);
  m_pPainter->setPen(pen);
  m_pPainter->drawLine(QPoint(a.x, a.y), QPoint(b.x, b.y));
}

void CPainterSurface::DrawBitmap(const RECT& dst, const BitmapObject& bitmap, const RECT& src,
                                 const RECT& clip) {
  if (!m_pPainter) return;
  const int w = src.right - src.left, h = src.bottom - src.top;
  if (w <= 0 || h <= 0) return;
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Format_RGB32 expects the top byte to be 0xFF, so it is set whatever Read returns there.
    for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | bitmap.Read(src.left + x, src.top + y);
  }
  CClipScope scope(m_pPainter, clip);
  // Pixels stay pixels on paper: a frame scaled up must not be blurred, and a PDF must not
  // store it with lossy JPEG compression.
  m_pPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  m_pPainter->setRenderHint(QPainter::LosslessImageRendering, true);
  m_pPainter->drawImage(ToQRect(dst), image);
}

int CPainterSurface::DrawText(const TextRequest& request) {
  // Point sizes resolve against the device, so the default font prints at its usual size.
  const QFont font(ToQFont(request.font, QFont()), m_pDevice);
  const QString text =
      QString::fromUtf8(request.text.data(), static_cast<qsizetype>(request.text.size()));
  const QRect rect = ToQRect(request.rect);
  const int flags = ToQtTextFlags(request.format);
  const QRect used = QFontMetrics(font, m_pDevice).boundingRect(rect, flags, text);
  // Measuring needs only the device, so the height is also right without a painter, and
  // DT_CALCRECT returns before anything is drawn.
  if (!m_pPainter || (request.format & DT_CALCRECT)) return used.height();
  CClipScope scope(m_pPainter, request.clip);
  m_pPainter->setFont(font);
  // The background covers the measured text, not the whole request rectangle, and must be filled
  // before the text goes over it.
  if (request.bkMode == OPAQUE) m_pPainter->fillRect(used, ToQColor(request.bkColor));
  m_pPainter->setPen(ToQColor(request.textColor));
  m_pPainter->drawText(rect, flags, text);
  return used.height();
}
