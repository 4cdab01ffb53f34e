// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the contact sheet: the layout is made once per job from the chosen printer's page,
// so the page count and the pages agree whatever printer or paper the user picked.

#include "view/strip/print_layout.h"
#include "view/view.h"

namespace {

PRINTLAYOUT* LayoutOf(CPrintInfo* pInfo) {
  return pInfo ? static_cast<PRINTLAYOUT*>(pInfo->m_lpUserData) : nullptr;
}

}  // namespace

void CGifViewerView::LayOutForPrinter(CPrintInfo* pInfo) {
  CGifViewerDoc* doc = GetDocument();
  int pw = 0, ph = 0;
  GetPrintableSheetSize(pInfo->m_hPrinterDC, &pw, &ph);
  PRINTLAYOUT* layout = LayoutOf(pInfo);
  *layout =
      ComputePrintLayout(pw, ph, doc->m_nScreenWidth, doc->m_nScreenHeight, doc->GetFrameCount());
  layout->strTitle = doc->GetTitle();
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<UINT>(PrintPageCount(*layout)));
}

BOOL CGifViewerView::OnPreparePrinting(CPrintInfo* pInfo) {
  pInfo->m_lpUserData = new PRINTLAYOUT;
  LayOutForPrinter(pInfo);
  if (!DoPreparePrinting(pInfo)) {
    delete LayoutOf(pInfo);
    pInfo->m_lpUserData = nullptr;
    return FALSE;
  }
  // The dialog may have chosen another printer or paper.
  LayOutForPrinter(pInfo);
  return TRUE;
}

void CGifViewerView::OnPrepareDC(HDC hdc, CPrintInfo* pInfo) {
  if (pInfo)
    PreparePrinterDC(hdc);
  else
    CScrollView::OnPrepareDC(hdc);
}

void CGifViewerView::OnPrint(HDC hdc, CPrintInfo* pInfo) {
  if (const PRINTLAYOUT* layout = LayoutOf(pInfo))
    PrintPage(hdc, *layout, pInfo->m_rectDraw, static_cast<int>(pInfo->m_nCurPage));
}

void CGifViewerView::OnEndPrinting(HDC, CPrintInfo* pInfo) {
  delete LayoutOf(pInfo);
  if (pInfo) pInfo->m_lpUserData = nullptr;
}
