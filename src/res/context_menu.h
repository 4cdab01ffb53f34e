// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Menu 139: the frame view's context menu. Its texts differ from the document menu's (other
// mnemonics, no key names), so it keeps its own table.

#include <span>

#include "platform/framework/menu_def.h"

std::span<const MENUITEMDEF> GetFrameContextMenu();
