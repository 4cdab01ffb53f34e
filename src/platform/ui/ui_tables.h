// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables the window layer takes its texts and toolbar images from: the application's string
// table, command table and tool images, handed over once at start-up. The layer knows no table of
// its own, so it can be used and tested with any.

#include <span>

#include "platform/framework/command_def.h"
#include "platform/wintypes.h"

class QPixmap;

struct CUiTables {
  // The text of a string resource, or null when the table has no entry with that id.
  const char* (*pfnFindString)(UINT id) = nullptr;
  std::span<const COMMANDDEF> commands;
  // The painted toolbar image of a command; a null pixmap when the program has none.
  QPixmap (*pfnDrawToolImage)(unsigned id) = nullptr;
};

// Replaces the tables in use and returns the previous ones.
CUiTables SetUiTables(const CUiTables& tables);

// Null when no table is installed or it has no such entry.
const char* UiFindString(UINT id);
const COMMANDDEF* UiFindCommand(UINT id);
// A null pixmap when no table is installed or it has no image for the command.
QPixmap UiDrawToolImage(unsigned id);
