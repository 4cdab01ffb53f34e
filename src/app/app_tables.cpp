// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_tables.h"

#include "platform/ui/ui_tables.h"
#include "res/command_table.h"
#include "res/string_table.h"

void InstallAppTables() {
  SetUiTables(CUiTables{FindStringResource, GetCommandTable()});
}
