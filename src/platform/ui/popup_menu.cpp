// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/popup_menu.h"

#include "platform/ui/strings.h"

namespace {
// Builds command menus and shows them, either with QMenu::exec or through a replaceable runner.
// The runner is one function-local static, empty until SetPopupMenuRunner fills it; that call
// returns the old one, so a caller can put it back afterwards.
PopupMenuRunner& Runner() {
  static PopupMenuRunner runner;
  return runner;
}
}  // namespace

QMenu* CreateCommandMenu(std::span<const MENUITEMDEF> items, const CommandStateQuery& query,
                         CommandRunner run, QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const MENUITEMDEF& item : items) {
    if (item.nID == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(TranslateTableText(kContextMenuContext, item.pszText));
    action->setData(item.nID);
    const CCmdUI state = query(item.nID);
    action->setEnabled(state.m_bEnabled);
    if (state.m_nCheck) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    // The id and the runner are captured by value, because the action can fire long after this
    // loop and the caller's arguments are gone.
    QObject::connect(action, &QAction::triggered, menu, [run, id = item.nID] { run(id); });
  }
  return menu;
}

void TrackPopupMenu(QMenu& menu, QPoint screen) {
  if (Runner()) {
    Runner()(menu, screen);
    return;
  }
  menu.exec(screen);
}

PopupMenuRunner SetPopupMenuRunner(PopupMenuRunner runner) {
  PopupMenuRunner old = std::move(Runner());
  Runner() = std::move(runner);
  return old;
}
