// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu (menu 139) and the selection a right click leaves for it.

#include "platform/framework/private_messages.h"
#include "platform/ui/command_manager.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/win_app.h"
#include "res/context_menu.h"
#include "view/view.h"

void CGifViewerView::OnRButtonDown(UINT nFlags, POINT point) {
  if (HDC hdc = GetStripDC()) {
    POINT p = point;
    DPtoLP(hdc, &p, 1);
    const int hit = HitTestTile(p.x, p.y, FALSE);
    // A click on an unselected tile makes it the selection; on a selected tile, on empty
    // space or with Ctrl held the selection stays for the menu to act on.
    if (hit != -1 && !IsTileSelected(hit) && !(nFlags & MK_CONTROL)) {
      if (m_nSelCount != 0) {
        EraseAllSelectionMarks(hdc);
        ClearSelection();
      }
      DrawSelectionMark(hdc, hit);
      SelectTile(hit);
      m_nCurFrame = hit;
      NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
    }
    ReleaseStripDC(hdc);
  }

  // The chosen command goes through the main window's routing to the active view, as a menu
  // bar command would; without a main window (tests) the view answers itself.
  CWinApp* app = AfxGetApp();
  CCommandManager* commands = app && app->m_pMainWnd ? app->m_pMainWnd->GetCommands() : nullptr;
  CommandStateQuery query = [this, commands](UINT id) {
    if (commands) return commands->QueryState(id);
    CCmdUI ui(id);
    if (!OnCmdMsg(id, &ui)) ui.Enable(false);
    return ui;
  };
  CommandRunner run = [this, commands](UINT id) {
    if (commands)
      commands->Execute(id);
    else
      OnCmdMsg(id, nullptr);
  };
  QMenu* menu = CreateCommandMenu(GetFrameContextMenu(), query, run, GetViewport());
  TrackPopupMenu(*menu, GetViewport()->mapToGlobal(QPoint(point.x, point.y)));
  delete menu;
}
