// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/raster_host.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include "platform/gdi/gdi.h"
#include "platform/ui/custom_wnd.h"
#include "platform/ui/gdi_qt.h"

namespace {

// Supplies the raster with the services it cannot provide itself, by registering callbacks.
// InstallRasterHost runs after the QApplication exists, since fonts, palette and screen are read
// from it. From then on text requests arrive at the renderer, which measures with Qt's font
// metrics and paints straight into the bitmap's own pixels. Window DC requests look up the custom
// window behind a handle and use its DC. UpdateSystemColors can be called again on its own, as it
// keeps no state here.
COLORREF ToColorRef(const QColor& c) {
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

class CQtTextRenderer : public ITextRenderer {
 public:
  int Draw(const TextRequest& request) override {
    BitmapObject* target = request.target;
    int stride = 0;
    std::uint32_t* pixels = target ? GetBitmapPixels(target, &stride) : nullptr;
    const QString text =
        QString::fromUtf8(request.text.data(), static_cast<qsizetype>(request.text.size()));
    // The application font is passed along with the requested one, and Measure does the same, so
    // that measured and drawn text agree.
    const QFont font = ToQFont(request.font, QApplication::font());
    const QRect rect(request.rect.left, request.rect.top, request.rect.right - request.rect.left,
                     request.rect.bottom - request.rect.top);
    const int flags = ToQtTextFlags(request.format);
    const QRect used = QFontMetrics(font).boundingRect(rect, flags, text);
    // Measuring comes first, so a DT_CALCRECT request or a target without pixels still gets the
    // text height, with nothing drawn.
    if (!pixels || (request.format & DT_CALCRECT)) return used.height();
    // Text goes to colour bitmaps only; monochrome targets get none, as their masks expect.
    QImage image(reinterpret_cast<uchar*>(pixels), target->width, target->height, stride,
                 QImage::Format_RGB32);
    // Declared after the image so that it is destroyed first; a painter must end before its device
    // goes.
    QPainter painter(&image);
    painter.setClipRect(QRect(request.clip.left, request.clip.top,
                              request.clip.right - request.clip.left,
                              request.clip.bottom - request.clip.top));
    painter.setFont(font);
    // The background covers the measured text bounds, not the whole request rectangle, and stays
    // inside the clip set above.
    if (request.bkMode == OPAQUE) painter.fillRect(used, ToQColor(request.bkColor));
    painter.setPen(ToQColor(request.textColor));
    painter.drawText(rect, flags, text);
    return used.height();
  }

  SIZE Measure(const FontObject* font, std::string_view text) override {
    const QFontMetrics metrics(ToQFont(font, QApplication::font()));
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return SIZE{metrics.horizontalAdvance(s), metrics.height()};
  }
};

// Null when the handle belongs to no custom window.
HDC ProvideWindowDc(HWND hwnd) {
  CCustomWnd* wnd = CCustomWnd::FromHandle(hwnd);
  return wnd ? wnd->GetDC() : nullptr;
}

int ReleaseWindowDc(HWND hwnd, HDC hdc) {
  CCustomWnd* wnd = CCustomWnd::FromHandle(hwnd);
  if (!wnd) return 0;
  wnd->ReleaseDC(hdc);
  return 1;
}

}  // namespace

void UpdateSystemColors() {
  const QPalette pal = QApplication::palette();
  const struct {
    int index;
    QPalette::ColorRole role;
  } map[] = {
      {COLOR_WINDOW, QPalette::Base},          {COLOR_WINDOWTEXT, QPalette::Text},
      {COLOR_MENU, QPalette::Window},          {COLOR_MENUTEXT, QPalette::WindowText},
      {COLOR_HIGHLIGHT, QPalette::Highlight},  {COLOR_HIGHLIGHTTEXT, QPalette::HighlightedText},
      {COLOR_BTNFACE, QPalette::Button},       {COLOR_BTNTEXT, QPalette::ButtonText},
      {COLOR_BTNSHADOW, QPalette::Mid},        {COLOR_BTNHIGHLIGHT, QPalette::Light},
      {COLOR_3DDKSHADOW, QPalette::Shadow},    {COLOR_3DLIGHT, QPalette::Midlight},
      {COLOR_INFOTEXT, QPalette::ToolTipText}, {COLOR_INFOBK, QPalette::ToolTipBase},
      {COLOR_APPWORKSPACE, QPalette::Dark},
  };
  for (const auto& entry : map) {
    const COLORREF color = ToColorRef(pal.color(QPalette::Active, entry.role));
    SetSysColors(1, &entry.index, &color);
  }
  // Grey text comes from the palette's Disabled group, while the loop reads the Active group, so
  // it cannot be a row of the table.
  const int grey = COLOR_GRAYTEXT;
  const COLORREF greyText = ToColorRef(pal.color(QPalette::Disabled, QPalette::Text));
  SetSysColors(1, &grey, &greyText);
}

void InstallRasterHost() {
  // Static because the raster is given a pointer to it and draws through it after this function
  // returns.
  static CQtTextRenderer renderer;
  SetTextRenderer(&renderer);
  UpdateSystemColors();
  // Without a primary screen the metrics keep the values they had.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->size();
    SetScreenMetrics(size.width(), size.height(), static_cast<int>(screen->logicalDotsPerInchX()),
                     static_cast<int>(screen->logicalDotsPerInchY()));
  }
  SetWindowDcProvider(ProvideWindowDc, ReleaseWindowDc);
}
