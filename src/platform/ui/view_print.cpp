// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's print loop for views: print dialog, pages, preview.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryFile>

#include "platform/file/file.h"
#include "platform/framework/std_ids.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/painter_surface.h"
#include "platform/ui/view_wnd.h"
#include "platform/ui/win_app.h"

namespace {

const char* const kPrintTitle = QT_TRANSLATE_NOOP("CViewWnd", "打印（共 %1 页）");

// The page's drawing rectangle in the DC's logical units, after the view prepared it.
RECT DrawingRect(HDC hdc) {
  POINT corners[2] = {{0, 0}, {GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)}};
  DPtoLP(hdc, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Every page starts from the device's own mapping, as a fresh printer DC would.
void ResetPrinterDC(HDC hdc) {
  SetMapMode(hdc, MM_TEXT);
  SetWindowOrgEx(hdc, 0, 0, nullptr);
  SetViewportOrgEx(hdc, 0, 0, nullptr);
  SelectClipRgn(hdc, nullptr);
}

}  // namespace

BOOL CViewWnd::DoPreparePrinting(CPrintInfo* pInfo) {
  if (pInfo->m_bDirect || pInfo->m_bPreview) return TRUE;
  QPrintDialog dialog(pInfo->m_pPrinter, this);
  // The count before the job starts, so a sheet of thousands of pages is no surprise.
  const UINT pages = pInfo->GetMaxPage() - pInfo->GetMinPage() + 1;
  dialog.setWindowTitle(QCoreApplication::translate("CViewWnd", kPrintTitle).arg(pages));
  dialog.setMinMax(static_cast<int>(pInfo->GetMinPage()), static_cast<int>(pInfo->GetMaxPage()));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (dialog.exec() != QDialog::Accepted) return FALSE;
  if (pInfo->m_pPrinter->printRange() == QPrinter::PageRange) {
    pInfo->m_nFromPage = static_cast<UINT>(pInfo->m_pPrinter->fromPage());
    pInfo->m_nToPage = static_cast<UINT>(pInfo->m_pPrinter->toPage());
  }
  return TRUE;
}

bool CViewWnd::RunPrintJob(QPrinter* printer, bool bDirect, bool bPreview) {
  CPrintInfo info;
  info.m_pPrinter = printer;
  info.m_bDirect = bDirect;
  info.m_bPreview = bPreview;
  CPainterSurface metrics(printer, printer, nullptr);
  CSurfaceDC metricsDC(&metrics);
  info.m_hPrinterDC = metricsDC.get();
  if (!OnPreparePrinting(&info)) return !info.m_bRefused;  // a cancel is no failure

  // A PDF (named by the caller or in the dialog) is written to a temporary file and put in
  // place whole: a job that is killed or fails leaves the old file, never a truncated one.
  const QString target = printer->outputFileName();
  const bool pdf = !bPreview && printer->outputFormat() == QPrinter::PdfFormat && !target.isEmpty();
  QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/ludra-torvane-XXXXXX.pdf"));
  if (pdf) {
    if (!temp.open()) {
      OnEndPrinting(nullptr, &info);
      return false;
    }
    temp.close();
    printer->setOutputFileName(temp.fileName());
  }
  bool ok = PrintPages(printer, &info);
  if (pdf) {
    printer->setOutputFileName(target);
    ok = ok && ReplaceFileWithCopy(temp.fileName().toStdString(), target.toStdString());
  }
  return ok;
}

bool CViewWnd::PrintPages(QPrinter* printer, CPrintInfo* pInfo) {
  CPrintInfo& info = *pInfo;
  QPainter painter;
  const bool started = painter.begin(printer);
  CPainterSurface surface(printer, printer, started ? &painter : nullptr);
  CSurfaceDC dc(&surface);
  if (!started || !dc.get()) {
    OnEndPrinting(dc.get(), &info);
    return false;
  }
  OnBeginPrinting(dc.get(), &info);
  UINT from = info.GetMinPage(), to = info.GetMaxPage();
  if (info.m_nFromPage > 0) from = std::max(from, info.m_nFromPage);
  if (info.m_nToPage > 0) to = std::min(to, info.m_nToPage);
  bool ok = true;
  for (UINT page = from; page <= to && ok; ++page) {
    if (page != from) ok = printer->newPage();
    if (!ok) break;
    info.m_nCurPage = page;
    ResetPrinterDC(dc.get());
    OnPrepareDC(dc.get(), &info);
    info.m_rectDraw = DrawingRect(dc.get());
    OnPrint(dc.get(), &info);
  }
  OnEndPrinting(dc.get(), &info);
  return painter.end() && ok;
}

bool CViewWnd::PrintTo(QPrinter* printer) {
  return printer && RunPrintJob(printer, true, false);
}

void CViewWnd::OnFilePrint() {
  CWinApp* app = AfxGetApp();
  if (app && !RunPrintJob(app->GetPrinter(), false, false))
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

void CViewWnd::OnFilePrintDirect() {
  CWinApp* app = AfxGetApp();
  if (app && !PrintTo(app->GetPrinter())) AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

void CViewWnd::OnFilePrintPreview() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  QPrintPreviewDialog dialog(app->GetPrinter(), this);
  // The preview asks again after every change of paper or orientation; each time the pages
  // are laid out anew for what it shows.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { RunPrintJob(printer, false, true); });
  dialog.resize(900, 700);
  dialog.exec();
}
