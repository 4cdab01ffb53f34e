// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/command_manager.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "platform/framework/std_ids.h"
#include "platform/ui/icons.h"
#include "platform/ui/strings.h"
#include "platform/ui/ui_tables.h"

namespace {

QList<QKeySequence> ParseKeys(const char* keys) {
  QList<QKeySequence> result;
  for (const QString& part : QString::fromUtf8(keys).split(", ", Qt::SkipEmptyParts)) {
    // The portable form has no spelling for keypad keys, which the zoom commands use.
    if (part == "Num++") {
      result.append(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    } else if (part == "Num+-") {
      result.append(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    } else {
      result.append(QKeySequence::fromString(part, QKeySequence::PortableText));
    }
  }
  return result;
}

}  // namespace

QString PromptStatusText(const QString& prompt) {
  return prompt.section('\n', 0, 0);
}

QString PromptTooltip(const QString& prompt) {
  return prompt.contains('\n') ? prompt.section('\n', 1, 1) : prompt;
}

CCommandManager::CCommandManager(QWidget* owner, ChainProvider chain)
    : QObject(owner), m_pOwner(owner), m_chain(std::move(chain)), m_pIdleTimer(new QTimer(this)) {
  m_pIdleTimer->setSingleShot(true);
  m_pIdleTimer->setInterval(0);
  connect(m_pIdleTimer, &QTimer::timeout, this, &CCommandManager::UpdateAll);
  qApp->installEventFilter(this);
}

CCommandManager::~CCommandManager() {
  qApp->removeEventFilter(this);
}

QAction* CCommandManager::Action(UINT id) {
  if (auto it = m_actions.find(id); it != m_actions.end()) return it->second;
  const COMMANDDEF* def = UiFindCommand(id);
  if (!def) return nullptr;
  auto* action = new QAction(CommandIcon(*def), QString(), m_pOwner);
  SetTexts(action, *def);
  action->setShortcuts(ParseKeys(def->pszKeys));
  // Shortcuts of the main window reach it from every document window and floating bar.
  action->setShortcutContext(Qt::ApplicationShortcut);
  connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
  m_pOwner->addAction(action);
  m_actions[id] = action;
  return action;
}

void CCommandManager::SetTexts(QAction* action, const COMMANDDEF& def) {
  action->setText(TranslateTableText(kCommandTableContext, def.pszMenuText));
  // A prompt in the string table wins over the command table's own.
  const char* resource = UiFindString(def.nID);
  const QString prompt = resource ? TranslateTableText(kStringTableContext, resource)
                                  : TranslateTableText(kCommandTableContext, def.pszPrompt);
  action->setStatusTip(PromptStatusText(prompt));
  action->setToolTip(PromptTooltip(prompt));
}

void CCommandManager::RetranslateActions() {
  for (auto& [id, action] : m_actions)
    if (const COMMANDDEF* def = UiFindCommand(id)) SetTexts(action, *def);
}

QAction* CCommandManager::CustomAction(UINT id, const QString& text) {
  QAction* action = m_actions.count(id) ? m_actions[id] : nullptr;
  if (!action) {
    action = new QAction(text, m_pOwner);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    m_actions[id] = action;
  }
  action->setText(text);
  return action;
}

bool CCommandManager::Execute(UINT id) {
  const std::vector<CCmdTarget*> chain = m_chain();
  // A command may be triggered by a shortcut while its state is stale; it runs only when the
  // update handlers agree, as a disabled menu item would not run either.
  if (!RouteUpdate(chain, id).m_bEnabled) return false;
  const bool handled = RouteCommand(chain, id);
  ScheduleIdleUpdate();
  return handled;
}

CCmdUI CCommandManager::QueryState(UINT id) const {
  return RouteUpdate(m_chain(), id);
}

void CCommandManager::Apply(QAction* action, const CCmdUI& state) {
  action->setEnabled(state.m_bEnabled);
  const bool checkable = state.m_nCheck != 0 || action->isCheckable();
  action->setCheckable(checkable);
  if (checkable) action->setChecked(state.m_nCheck != 0);
}

void CCommandManager::UpdateAll() {
  const std::vector<CCmdTarget*> chain = m_chain();
  for (auto& [id, action] : m_actions) Apply(action, RouteUpdate(chain, id));
}

void CCommandManager::UpdateMenu(QMenu* menu) {
  const std::vector<CCmdTarget*> chain = m_chain();
  for (auto& [id, action] : m_actions)
    if (menu->actions().contains(action)) Apply(action, RouteUpdate(chain, id));
}

QWidget* CCommandManager::HelpSource() const {
  return m_pHelpSource ? m_pHelpSource.data() : QApplication::focusWidget();
}

void CCommandManager::ScheduleIdleUpdate() {
  if (!m_pIdleTimer->isActive()) m_pIdleTimer->start();
}

bool CCommandManager::RunKeypadShortcut(QWidget* receiver, const QKeyEvent& key) {
  if (!receiver) return false;
  // A modal dialog blocks the main window's shortcuts.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != m_pOwner->window())
    return false;
  const QKeySequence sequence(key.keyCombination());
  for (const auto& [id, action] : m_actions) {
    if (!action->shortcuts().contains(sequence)) continue;
    // The same test a shortcut passes: an edit box claims the key to type it.
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text());
    override.setAccepted(false);
    QApplication::sendEvent(receiver, &override);
    if (override.isAccepted()) return false;
    Execute(id);
    return true;
  }
  return false;
}

bool CCommandManager::eventFilter(QObject* watched, QEvent* event) {
  // Qt tells every window of a new interface language; the owner's notice stands for all.
  if (event->type() == QEvent::LanguageChange && watched == m_pOwner) RetranslateActions();
  // F1 asks for help from every window; a shortcut could not reach modal dialogs and would
  // clash with the windows' own keys.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      m_pHelpSource = qobject_cast<QWidget*>(watched);
      Execute(ID_HELP);
      m_pHelpSource = nullptr;
      return true;
    }
    // Some window systems match no shortcut that names the keypad and deliver such a key as
    // a plain press.
    if ((key->modifiers() & Qt::KeypadModifier) &&
        RunKeypadShortcut(qobject_cast<QWidget*>(watched), *key))
      return true;
  }
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::WindowActivate:
    case QEvent::FocusIn:
      ScheduleIdleUpdate();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
