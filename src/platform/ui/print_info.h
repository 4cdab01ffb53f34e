// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the framework's print loop tells a view about the job it is printing.

#include "platform/gdi/gdi.h"

class QPrinter;

struct CPrintInfo {
  QPrinter* m_pPrinter = nullptr;  // the printer the job goes to
  HDC m_hPrinterDC = nullptr;      // that printer's metrics (GetDeviceCaps), for layouts
  BOOL m_bDirect = FALSE;          // no print dialog
  BOOL m_bPreview = FALSE;         // drawing into the print preview
  UINT m_nCurPage = 1;             // the page being printed, from 1
  RECT m_rectDraw{};               // the page's drawing rectangle, logical units
  void* m_lpUserData = nullptr;    // the view's data for the whole job
  // Set with a FALSE from OnPreparePrinting when the job was refused (too many pages, too
  // large), not cancelled: the print loop then reports a failure.
  BOOL m_bRefused = FALSE;

  void SetMinPage(UINT n) { m_nMinPage = n; }
  void SetMaxPage(UINT n) { m_nMaxPage = n; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  // The pages the user asked for, 0 for all.
  UINT m_nFromPage = 0;
  UINT m_nToPage = 0;

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
};
