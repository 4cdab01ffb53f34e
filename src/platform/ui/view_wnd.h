// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A view in a window: the toolkit-free CView of its document hosted in a Qt widget that is also
// a command target, the first one asked when its document window is active.

#include <QWidget>

#include "platform/framework/document.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/print_info.h"
#include "platform/ui/wnd.h"

class QPrinter;

class CViewWnd : public QWidget, public CWnd, public CCmdTarget, public CView {
  Q_OBJECT

 public:
  CViewWnd();
  ~CViewWnd() override;

  // After the document has been opened or made new, before the window shows.
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
  void OnUpdate(CView* pSender, LPARAM lHint) override;

  // Printing as the print commands run it: prepare (page range, print dialog), begin, then
  // per page prepare the DC and print, end. The DC draws on the printer through a painter.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
  virtual void OnBeginPrinting(HDC, CPrintInfo*) {}
  virtual void OnPrepareDC(HDC, CPrintInfo*) {}
  virtual void OnPrint(HDC, CPrintInfo*) {}
  virtual void OnEndPrinting(HDC, CPrintInfo*) {}
  // The print dialog for the page range and printer; no dialog for direct printing and the
  // preview. FALSE when the user cancelled.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);

  // The print commands: with the dialog, straight to the application's printer, preview.
  void OnFilePrint();
  void OnFilePrintDirect();
  void OnFilePrintPreview();
  // Prints every page on printer without a dialog; false when the job could not run (the
  // caller reports it).
  bool PrintTo(QPrinter* printer);

 private:
  bool RunPrintJob(QPrinter* printer, bool bDirect, bool bPreview);
  // The pages of a prepared job; ends the job (OnEndPrinting) whatever happens.
  bool PrintPages(QPrinter* printer, CPrintInfo* pInfo);
};
