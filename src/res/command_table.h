// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One record per command: the texts and keys its menu item, toolbar button and status bar use.
// Kept free of any toolkit so the table can be checked without windows.

#include <span>

#include "platform/framework/command_def.h"

std::span<const COMMANDDEF> GetCommandTable();
const COMMANDDEF* FindCommand(unsigned nID);

// The main toolbar's buttons in order; 0 marks a separator.
std::span<const unsigned> GetToolbarButtons();
