// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/cmd_target.h"
#include "platform/ui/command_manager.h"
#include "platform/ui/ui_tables.h"
#include "res/command_ids.h"
#include "res/command_table.h"

namespace {

// A target that records which of its handlers ran.
class RecordingTarget : public CCmdTarget {
 public:
  RecordingTarget(std::string name, std::vector<std::string>* log) : m_name(std::move(name)) {
    m_log = log;
  }
  // The logged name shows which target ran and in what order. The lambda holds this, so a target
  // must stay at its address while its handlers can be called.
  void Handle(UINT id) {
    OnCommand(id, [this] { m_log->push_back(m_name); });
  }
  // Adds an update handler alone and writes nothing to the log, so any log entry comes from a
  // command handler.
  void Update(UINT id, bool enable, int check) {
    OnUpdateCommand(id, [enable, check](CCmdUI* ui) {
      ui->Enable(enable);
      ui->SetCheck(check);
    });
  }
  // Logs the id as well, for example "app:" followed by the number, to show that the handler
  // receives the id that was routed and not the start of the range.
  void HandleRange(UINT first, UINT last) {
    OnCommandRange(first, last,
                   [this](UINT id) { m_log->push_back(m_name + ":" + std::to_string(id)); });
  }

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

// The log is declared before the targets that point to it, so it is also destroyed after them.
struct Chain {
  std::vector<std::string> log;
  RecordingTarget view{"view", &log}, doc{"doc", &log}, child{"child", &log}, main{"main", &log},
      app{"app", &log};
  // Routing order is the order of this list: view is asked first and app last. The pointers are
  // valid only while this Chain lives.
  std::vector<CCmdTarget*> targets() { return {&view, &doc, &child, &main, &app}; }
};

TEST(CommandRouting, FirstTargetWithAHandlerRunsTheCommand) {
  Chain c;
  c.main.Handle(100);
  c.app.Handle(100);
  c.doc.Handle(200);
  c.app.Handle(200);
  // Both ids also have a handler in app, the last target. The log must hold one entry for each,
  // which shows that routing stops at the first handler; 300 has none and adds nothing.
  const auto chain = c.targets();
  EXPECT_TRUE(RouteCommand(chain, 100));
  EXPECT_TRUE(RouteCommand(chain, 200));
  EXPECT_FALSE(RouteCommand(chain, 300));
  EXPECT_EQ(c.log, (std::vector<std::string>{"main", "doc"}));
}

TEST(CommandRouting, RangeHandlersSeeTheirIdAndNothingOutside) {
  Chain c;
  // Both ends belong to the range, so eight ids are covered. The ids tried below are one inside it
  // and the nearest on either side.
  c.app.HandleRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 7);
  const auto chain = c.targets();
  EXPECT_TRUE(RouteCommand(chain, ID_FILE_MRU_FILE1 + 3));
  EXPECT_FALSE(RouteCommand(chain, ID_FILE_MRU_FILE1 + 8));
  EXPECT_FALSE(RouteCommand(chain, ID_FILE_MRU_FILE1 - 1));
  EXPECT_EQ(c.log, (std::vector<std::string>{"app:" + std::to_string(ID_FILE_MRU_FILE1 + 3)}));
}

TEST(CommandRouting, UpdateStateComesFromTheFirstTargetThatKnowsTheCommand) {
  struct Case {
    const char* what;
    bool viewUpdate, mainHandler, appUpdate;
    bool enabled;
    int check;
  } cases[] = {
      {"nobody knows it: disabled", false, false, false, false, 0},
      {"a plain handler enables it", false, true, false, true, 0},
      {"the view's update handler wins over later ones", true, true, true, false, 1},
      {"an update handler after a plain handler is not reached", false, true, true, true, 0},
  };
  // Each row gets a new Chain, so handlers from one case can't affect the next.
  for (const Case& k : cases) {
    Chain c;
    if (k.viewUpdate) c.view.Update(7, false, 1);
    if (k.mainHandler) c.main.Handle(7);
    if (k.appUpdate) c.app.Update(7, false, 0);
    // In the last row main comes before app in the chain, so its plain handler settles the state
    // as enabled and app's disabling handler isn't asked. In the third row view comes first, so
    // its disabled state and check mark of 1 win over main.
    const CCmdUI state = RouteUpdate(c.targets(), 7);
    EXPECT_EQ(state.m_bEnabled, k.enabled) << k.what;
    EXPECT_EQ(state.m_nCheck, k.check) << k.what;
    EXPECT_TRUE(c.log.empty()) << k.what << ": an update ran a command";
  }
}

TEST(CommandManager, ActionsCarryTheTableTextsAndRouteOnlyWhenEnabled) {
  QWidget owner;
  Chain c;
  c.main.Handle(ID_FRAME_MOVE_UP);
  bool enabled = true;
  // Has an update handler but no command handler: it decides whether the command is enabled, while
  // the command itself passes on to main. Holding a pointer lets the test flip the state later
  // without registering again.
  struct Gate : CCmdTarget {
    explicit Gate(bool* on) {
      OnUpdateCommand(ID_FRAME_MOVE_UP, [on](CCmdUI* ui) { ui->Enable(*on); });
    }
  } gate(&enabled);
  CCommandManager commands(&owner, [&] {
    std::vector<CCmdTarget*> chain = c.targets();
    // The gate must stand before main, whose plain handler would otherwise enable the command
    // before the gate was asked.
    chain.insert(chain.begin(), &gate);
    return chain;
  });

  QAction* action = commands.Action(ID_FRAME_MOVE_UP);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->statusTip(), QStringLiteral("将选定帧上移一步。"));
  EXPECT_EQ(action->toolTip(), QStringLiteral("上移"));
  EXPECT_EQ(action->text(), QStringLiteral("上移帧(&U)"));
  EXPECT_EQ(commands.Action(ID_FRAME_MOVE_UP), action) << "one action per command";
  EXPECT_EQ(commands.Action(12345), nullptr);

  action->trigger();
  EXPECT_EQ(c.log, (std::vector<std::string>{"main"}));
  enabled = false;
  // The enabled flag was changed without telling the manager, so Execute has to ask the targets
  // again. The log staying at one entry confirms that main wasn't reached.
  EXPECT_FALSE(commands.Execute(ID_FRAME_MOVE_UP)) << "a disabled command must not run";
  EXPECT_EQ(c.log.size(), 1u);
}

TEST(CommandManager, MenuUpdateSetsEnableAndCheckMarks) {
  QWidget owner;
  bool visible = true;
  struct Target : CCmdTarget {
    Target(bool* v) {
      // The empty handler makes the command one that a target can run; the update handler next to
      // it supplies only the check mark and leaves the enabled state alone.
      OnCommand(ID_VIEW_TOOLBAR, [] {});
      OnUpdateCommand(ID_VIEW_TOOLBAR, [v](CCmdUI* ui) { ui->SetCheck(*v); });
    }
  } target(&visible);
  CCommandManager commands(&owner, [&] { return std::vector<CCmdTarget*>{&target}; });
  QMenu menu;
  menu.addAction(commands.Action(ID_VIEW_TOOLBAR));
  menu.addAction(commands.Action(ID_FILE_SAVE));  // nobody handles it
  commands.UpdateMenu(&menu);
  EXPECT_TRUE(commands.Action(ID_VIEW_TOOLBAR)->isChecked());
  EXPECT_TRUE(commands.Action(ID_VIEW_TOOLBAR)->isEnabled());
  EXPECT_FALSE(commands.Action(ID_FILE_SAVE)->isEnabled());
  visible = false;
  // The target reads visible through its pointer, so this second update is what brings the new
  // value to the action.
  commands.UpdateMenu(&menu);
  EXPECT_FALSE(commands.Action(ID_VIEW_TOOLBAR)->isChecked());
}

TEST(CommandTable, KeypadAndAlternativeShortcutsAreParsed) {
  QWidget owner;
  // An empty chain is enough here, because shortcuts come from the command table and not from the
  // targets.
  CCommandManager commands(&owner, [] { return std::vector<CCmdTarget*>{}; });
  // The menu texts promise the plain + and - keys; the keypad ones work as well, and so does
  // "=", the unshifted key that carries "+".
  EXPECT_EQ(commands.Action(ID_VIEW_ZOOM_IN)->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::KeypadModifier | Qt::Key_Plus),
                                 QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)}));
  EXPECT_EQ(commands.Action(ID_VIEW_ZOOM_OUT)->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::KeypadModifier | Qt::Key_Minus),
                                 QKeySequence(Qt::Key_Minus)}));
  // Desktop conventions for document windows.
  EXPECT_EQ(commands.Action(ID_FILE_CLOSE)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
  EXPECT_TRUE(
      commands.Action(ID_NEXT_PANE)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F6)));
  EXPECT_TRUE(commands.Action(ID_PREV_PANE)
                  ->shortcuts()
                  .contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)));
  EXPECT_EQ(commands.Action(ID_EDIT_COPY)->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_C),
                                 QKeySequence(Qt::CTRL | Qt::Key_Insert)}));
  EXPECT_EQ(commands.Action(ID_EDIT_UNDO)->shortcuts(),
            QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_Backspace)});
  EXPECT_EQ(commands.Action(ID_EDIT_REDO)->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
  // Qt gives an empty sequence for key text it can't parse. Commands without shortcuts pass, as
  // their list has nothing to visit, but each table row must have an action or the call would go
  // through a null pointer.
  for (const COMMANDDEF& def : GetCommandTable())
    for (const QKeySequence& key : commands.Action(def.nID)->shortcuts())
      EXPECT_FALSE(key.isEmpty()) << def.nID << " has a key that did not parse";
}

}  // namespace

// The layer reads whatever tables it is handed: a two-command table of its own, with one
// prompt overridden by the string table.
TEST(CommandTable, ActionsComeFromTheTablesHandedOver) {
  // The third text is a prompt split at the line break: the part before it becomes the status tip
  // and the part after it the tool tip.
  static constexpr COMMANDDEF kTable[] = {
      {7001, "甲(&A)\tCtrl+J", "甲的说明\n甲", "Ctrl+J", nullptr},
      {7002, "乙(&B)", "乙的说明\n乙", "", nullptr},
  };
  // Returning null for 7001 leaves the table's own prompt in force, while 7002 gets the new one.
  // The tables handed back are kept because the setting is shared with the other tests in the
  // process.
  const CUiTables previous = SetUiTables(CUiTables{
      [](UINT id) -> const char* { return id == 7002 ? "乙的新说明\n新乙" : nullptr; }, kTable});
  {
    // The inner block ends the manager's life before the previous tables return, so it doesn't
    // outlast the ones it was built from.
    QWidget owner;
    CCommandManager commands(&owner, [] { return std::vector<CCmdTarget*>{}; });
    ASSERT_NE(commands.Action(7001), nullptr);
    // The menu text keeps its tab and key label; the shortcut is checked separately.
    EXPECT_EQ(commands.Action(7001)->text(), QString::fromUtf8("甲(&A)\tCtrl+J"));
    EXPECT_EQ(commands.Action(7001)->statusTip(), QString::fromUtf8("甲的说明"));
    EXPECT_EQ(commands.Action(7001)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    EXPECT_EQ(commands.Action(7002)->statusTip(), QString::fromUtf8("乙的新说明"));
    EXPECT_EQ(commands.Action(7002)->toolTip(), QString::fromUtf8("新乙"));
    EXPECT_EQ(commands.Action(ID_FILE_NEW), nullptr);  // the program's table is not in use
  }
  SetUiTables(previous);
}
