// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Popup menus whose items are commands: each item shows its own text, takes its enabled and
// checked state from the command's update handlers when the menu is built, and runs the command
// when chosen, like a menu bar item.

#include <QMenu>
#include <functional>
#include <span>

#include "platform/framework/menu_def.h"
#include "platform/ui/cmd_target.h"

using CommandStateQuery = std::function<CCmdUI(UINT id)>;
using CommandRunner = std::function<void(UINT id)>;

// A new menu (the caller deletes it) over the items.
QMenu* CreateCommandMenu(std::span<const MENUITEMDEF> items, const CommandStateQuery& query,
                         CommandRunner run, QWidget* parent);

// Shows the menu at a screen point; a chosen item runs its command before this returns. Tests
// replace the way it is shown.
using PopupMenuRunner = std::function<void(QMenu& menu, QPoint screen)>;
void TrackPopupMenu(QMenu& menu, QPoint screen);
PopupMenuRunner SetPopupMenuRunner(PopupMenuRunner runner);
