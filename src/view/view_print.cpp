// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the contact sheet: the layout is made once per job from the chosen printer's page,
// so the page count and the pages agree whatever printer or paper the user picked.

#include <algorithm>
#include <string>

#include "platform/framework/string_resource.h"
#include "platform/framework/ui_services.h"
#include "platform/memory/memory_budget.h"
#include "res/string_ids.h"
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
  bool ok = FitsPrintMemory(pInfo) && DoPreparePrinting(pInfo);
  if (ok) {
    // The dialog may have chosen another printer or paper.
    LayOutForPrinter(pInfo);
    ok = AcceptPageCount(pInfo);
  }
  if (!ok) {
    delete LayoutOf(pInfo);
    pInfo->m_lpUserData = nullptr;
    return FALSE;
  }
  return TRUE;
}

bool CGifViewerView::FitsPrintMemory(CPrintInfo* pInfo) {
  // Each frame is drawn from a full-size 32-bit copy, under the budget that opening obeys.
  std::uint64_t need = 0;
  for (const CGifFrame* f : GetDocument()->m_frameList)
    need = std::max(need, SaturatingMul(SaturatingMul(std::max<LONG>(f->m_nWidth, 0),
                                                      std::max<LONG>(f->m_nHeight, 0)),
                                        4));
  if (need <= GetMemoryBudget()) return true;
  std::string needText, budgetText;
  FormatByteSizes(need, GetMemoryBudget(), &needText, &budgetText);
  AfxMessageBox(FormatStringResource(IDS_PRINT_TOO_LARGE, {needText, budgetText}),
                MB_OK | MB_ICONEXCLAMATION, IDS_PRINT_TOO_LARGE);
  pInfo->m_bRefused = TRUE;
  return false;
}

bool CGifViewerView::AcceptPageCount(CPrintInfo* pInfo) {
  UINT from = pInfo->GetMinPage(), to = pInfo->GetMaxPage();
  if (pInfo->m_nFromPage > 0) from = std::max(from, pInfo->m_nFromPage);
  if (pInfo->m_nToPage > 0) to = std::min(to, pInfo->m_nToPage);
  const UINT limit = static_cast<UINT>(GetMaxPrintPages());
  const UINT pages = to >= from ? to - from + 1 : 0;
  if (pages <= limit) return true;
  // The preview shows the first pages up to the limit rather than ask at every repaint.
  if (pInfo->m_bPreview) {
    pInfo->m_nFromPage = from;
    pInfo->m_nToPage = from + limit - 1;
    return true;
  }
  const std::string text =
      FormatStringResource(pInfo->m_bDirect ? IDS_PRINT_TOO_MANY_PAGES : IDS_ASK_PRINT_MANY_PAGES,
                           {std::to_string(pages), std::to_string(limit)});
  if (pInfo->m_bDirect) {
    // Nobody to ask: a script raises the limit with --max-pages.
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, IDS_PRINT_TOO_MANY_PAGES);
    pInfo->m_bRefused = TRUE;
    return false;
  }
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION, IDS_ASK_PRINT_MANY_PAGES) == IDYES;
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
