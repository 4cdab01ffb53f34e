// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_tables.h"

#include "app/tool_images.h"
#include "dialogs/insert_frames_dlg.h"
#include "dialogs/video_import_dlg.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/ui_tables.h"
#include "res/command_table.h"
#include "res/string_table.h"
#include "view/view.h"

// Registers the program's tables and dialogs with the layers that use them, through setters that
// take a table set, a callback or an interface object.
void InstallAppTables() {
  SetUiTables(CUiTables{FindStringResource, GetCommandTable(), DrawToolImage});
  CGifViewerView::SetInsertFilesPrompt([](QWidget* pParent) {
    CInsertFramesDlg dlg(pParent);
    return dlg.DoModal() == IDOK ? dlg.m_arrFiles : QStringList();
  });
  // Static, because its address is handed on and must stay valid after this function returns.
  static CQtVideoImportUi videoUi;
  SetVideoImportUi(&videoUi);
}
