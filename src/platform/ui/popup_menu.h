#pragma once
// Popup menus whose items are commands: each item shows its own text, takes its enabled and
// checked state from the command's update handlers when the menu is built, and runs the command
// through the main window's routing when chosen, like a menu bar item.

#include <QMenu>
#include <functional>
#include <span>

#include "res/context_menu.h"

class CCommandManager;

// A new menu (the caller deletes it) over the items.
QMenu* CreateCommandMenu(CCommandManager* commands, std::span<const MENUITEMDEF> items,
                         QWidget* parent);

// Shows the menu at a screen point and runs what is chosen. Tests replace the way it is shown.
using PopupMenuRunner = std::function<void(QMenu& menu, QPoint screen)>;
void TrackPopupMenu(QMenu& menu, QPoint screen);
PopupMenuRunner SetPopupMenuRunner(PopupMenuRunner runner);
