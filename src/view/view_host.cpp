// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/view_host.h"

#include "platform/ui/mdi_frame.h"
#include "platform/ui/win_app.h"

// Null without an application or main window, or when that window is no CViewHost.
CViewHost* GetViewHost() {
  CWinApp* app = AfxGetApp();
  return app ? dynamic_cast<CViewHost*>(app->m_pMainWnd) : nullptr;
}
