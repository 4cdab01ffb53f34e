// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/view_wnd.h"

#include "platform/framework/std_ids.h"

// Binds the view to its own widget and routes the print commands to their handlers; a view update
// repaints the whole widget.
CViewWnd::CViewWnd() {
  Attach(this);
  OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
  OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
  OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

CViewWnd::~CViewWnd() = default;

void CViewWnd::OnUpdate(CView*, LPARAM) {
  update();
}
