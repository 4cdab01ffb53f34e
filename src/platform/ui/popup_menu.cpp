#include "platform/ui/popup_menu.h"

#include "platform/ui/command_manager.h"

namespace {
PopupMenuRunner& Runner() {
  static PopupMenuRunner runner;
  return runner;
}
}  // namespace

QMenu* CreateCommandMenu(CCommandManager* commands, std::span<const MENUITEMDEF> items,
                         QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const MENUITEMDEF& item : items) {
    if (item.nID == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(item.pszText));
    action->setData(item.nID);
    const CCmdUI state = commands->QueryState(item.nID);
    action->setEnabled(state.m_bEnabled);
    if (state.m_nCheck) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    const UINT id = item.nID;
    QObject::connect(action, &QAction::triggered, commands,
                     [commands, id] { commands->Execute(id); });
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
