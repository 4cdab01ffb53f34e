// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ui_tables.h"

#include <QPixmap>
#include <algorithm>

namespace {
// Holds the one set of tables that the lookups read. Commands are kept as a span, so the caller's
// array must outlive its use here.
CUiTables g_tables;
}

CUiTables SetUiTables(const CUiTables& tables) {
  const CUiTables previous = g_tables;
  g_tables = tables;
  return previous;
}

const char* UiFindString(UINT id) {
  return g_tables.pfnFindString ? g_tables.pfnFindString(id) : nullptr;
}

const COMMANDDEF* UiFindCommand(UINT id) {
  const auto& commands = g_tables.commands;
  // The first entry with the id wins, and the result points into the caller's array.
  auto it = std::find_if(commands.begin(), commands.end(),
                         [id](const COMMANDDEF& c) { return c.nID == id; });
  return it == commands.end() ? nullptr : &*it;
}

QPixmap UiDrawToolImage(unsigned id) {
  return g_tables.pfnDrawToolImage ? g_tables.pfnDrawToolImage(id) : QPixmap();
}
