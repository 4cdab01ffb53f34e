// SPDX-License-Identifier: GPL-3.0-or-later
// The contact sheet printed through the real print loop into a PDF, read back with poppler:
// the text stays text, and every frame lands on its page as the strip draws it.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/rect.h"
#include "platform/ui/painter_surface.h"
#include "view/strip/print_layout.h"
#include "view_harness.h"

using viewharness::ViewHarness;

namespace {

constexpr int kW = 100, kH = 150, kFrames = 40;

bool HavePoppler() {
  return !QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A4 at the screen's resolution with half-inch margins, so one logical unit is one pixel of
// the rendered page and the printable area starts at a whole pixel.
void SetUpPdf(QPrinter& printer, const QString& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setResolution(GetScreenDpiX());
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
}

// Index (x * 7 + y * 3 + i) % 250 + 1: every frame and every pixel its own colour nearby.
CGifFrame* PatternFrame(int i) {
  std::vector<BYTE> px(static_cast<std::size_t>(kW * kH));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      px[static_cast<std::size_t>(y * kW + x)] = static_cast<BYTE>((x * 7 + y * 3 + i) % 250 + 1);
  CGifFrame* f = stripfixture::MakeFrame(kW, kH, 0, 0, px);
  if (i % 3 == 0) {  // some frames transparent, whose colour must print as paper
    f->m_bTransparent = TRUE;
    f->m_nTransIndex = (i + 1) % 250 + 1;
  }
  return f;
}

TEST(ContactSheetPdf, TextAndFramesReadBackFromThePdf) {
  if (!HavePoppler()) GTEST_SKIP() << "pdftocairo and pdftotext (poppler-utils) not installed";
  ViewHarness h(kW, kH, {});
  for (int i = 0; i < kFrames; ++i) h.doc.InsertFrame(i, PatternFrame(i), FALSE, 0, 0);
  h.doc.SetTitle("contact.gif");
  h.view->RefreshLayout(FALSE);
  // The view shows the transparent colour; paper must not.
  h.view->m_bShowTransparent = TRUE;

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  QPrinter printer;
  SetUpPdf(printer, pdf);
  ASSERT_TRUE(h.view->PrintTo(&printer));

  // The layout the job used, from the same printer.
  CPainterSurface metrics(&printer, &printer, nullptr);
  CSurfaceDC metricsDC(&metrics);
  int pw = 0, ph = 0;
  GetPrintableSheetSize(metricsDC.get(), &pw, &ph);
  const PRINTLAYOUT layout = ComputePrintLayout(pw, ph, kW, kH, kFrames);
  const int pages = PrintPageCount(layout);
  ASSERT_GE(pages, 2) << "the fixture should need more than one page";

  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_EQ(text.count(QStringLiteral("contact.gif")), pages);
  for (int i = 1; i <= kFrames; ++i)
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\bframe%1\\b").arg(i))))
        << "frame" << i;

  const QString dpi = QString::number(GetScreenDpiX());
  // Cairo renders the stored pixels as they are; poppler's own raster nudges dark channels.
  RunTool(QStringLiteral("pdftocairo"), {QStringLiteral("-r"), dpi, QStringLiteral("-png"), pdf,
                                         dir.filePath(QStringLiteral("p"))});
  const int margin = GetScreenDpiX() / 2;
  const int perPage = layout.nCols * layout.nRows;

  // What the strip shows of each frame with the transparent colour hidden, at zoom 100 (a
  // strip of its own, so that every tile counts as visible).
  stripfixture::TestStrip strip;
  strip.doc.m_nScreenWidth = kW;
  strip.doc.m_nScreenHeight = kH;
  for (int i = 0; i < kFrames; ++i) strip.doc.InsertFrame(i, PatternFrame(i), FALSE, 0, 0);
  strip.Refresh();
  strip.m_bShowTransparent = FALSE;
  HDC screen = GetDC(nullptr);
  HDC tileDC = CreateCompatibleDC(screen);
  HBITMAP tileBmp = CreateCompatibleBitmap(screen, 2000, kH + 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(tileDC, tileBmp);

  for (int p = 1; p <= pages; ++p) {
    QImage page;
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("p-*%1.png").arg(p)}))
      if (name.endsWith(QStringLiteral("-%1.png").arg(p)) ||
          name.endsWith(QStringLiteral("-0%1.png").arg(p)))
        page.load(dir.filePath(name));
    ASSERT_FALSE(page.isNull()) << "page " << p;
    const PRINTSLICE slice = ComputePrintSlice(layout, kW, kH, p);
    for (int i = (p - 1) * perPage; i < std::min(kFrames, p * perPage); ++i) {
      RECT tile = strip.m_arrTiles[static_cast<std::size_t>(i)]->rcTile;
      OffsetRect(&tile, -tile.left + 10, 0);
      SetWindowOrgEx(tileDC, strip.m_arrTiles[static_cast<std::size_t>(i)]->rcTile.left - 10, 0,
                     nullptr);
      strip.DrawTile(tileDC, i);
      SetWindowOrgEx(tileDC, 0, 0, nullptr);
      const RECT rc = PrintFrameRect(layout, kW, kH, i);
      const int ox = margin + rc.left - slice.ptWindowOrg.x;
      const int oy = margin + rc.top - slice.ptWindowOrg.y;
      int wrong = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const COLORREF want = GetPixel(tileDC, tile.left + x, tile.top + y);
          const QRgb got = page.pixel(ox + x, oy + y);
          if (RGB(qRed(got), qGreen(got), qBlue(got)) != want) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "frame " << i + 1 << " on page " << p;
    }
  }
  SelectObject(tileDC, old);
  DeleteObject(tileBmp);
  DeleteDC(tileDC);
}

}  // namespace
