// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One QAction per command id, built from the command table, shared by menus, toolbar and
// shortcuts. Triggering routes the command through the chain the owner supplies; update
// handlers run when a menu opens and once the event queue has settled after input.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "platform/framework/command_def.h"
#include "platform/ui/cmd_target.h"

class QAction;
class QKeyEvent;
class QMenu;
class QTimer;

class CCommandManager : public QObject {
  Q_OBJECT

 public:
  using ChainProvider = std::function<std::vector<CCmdTarget*>()>;

  CCommandManager(QWidget* owner, ChainProvider chain);
  ~CCommandManager() override;

  // The command's action, made on first use; null for an id the table does not know.
  QAction* Action(UINT id);
  // Actions for ids outside the table (the recent-file entries), with the given text.
  QAction* CustomAction(UINT id, const QString& text);
  bool Execute(UINT id);
  CCmdUI QueryState(UINT id) const;
  // Runs the update handlers of every action now.
  void UpdateAll();
  void UpdateMenu(QMenu* menu);
  // Asks for UpdateAll once the pending events have been handled.
  void ScheduleIdleUpdate();
  // Sets the table's texts of every action again in the interface language (done by itself
  // when the language changes).
  void RetranslateActions();
  // The widget F1 was pressed in while ID_HELP runs from the key, else the focus widget.
  QWidget* HelpSource() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply(QAction* action, const CCmdUI& state);
  static void SetTexts(QAction* action, const COMMANDDEF& def);
  // Runs the command whose keypad shortcut the press names; false when none does or the
  // receiving widget takes the key as its own.
  bool RunKeypadShortcut(QWidget* receiver, const QKeyEvent& key);

  QWidget* m_pOwner;
  ChainProvider m_chain;
  std::map<UINT, QAction*> m_actions;
  QTimer* m_pIdleTimer;
  QPointer<QWidget> m_pHelpSource;
};

// Splits a command prompt "status\ntooltip"; the tooltip falls back to the status text.
QString PromptStatusText(const QString& prompt);
QString PromptTooltip(const QString& prompt);
