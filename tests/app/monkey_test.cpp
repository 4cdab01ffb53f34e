// SPDX-License-Identifier: GPL-3.0-or-later
// A window monkey: a fixed-seed stream of keys, clicks, drags and commands on an open
// animation, with every dialog and message box sent away by Escape. Fails on a crash, a
// sanitizer report (in the sanitizer build) or an event loop that stops answering.
//
// TORVANE_MONKEY_EVENTS sets the length (default 3000); TORVANE_MONKEY_SEED the seed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "app/gif_viewer_app.h"
#include "app/main_frame.h"
#include "app_fixture.h"
#include "platform/ui/command_manager.h"
#include "platform/ui/qt_ui_services.h"
#include "res/command_ids.h"
#include "res/command_table.h"
#include "support/test_support.h"

namespace {

// Aborts the process when the window thread stops beating: a hang is a failure too.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : m_thread([this, limit](std::stop_token stop) {
          auto last = m_beats.load();
          auto since = std::chrono::steady_clock::now();
          while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto now = m_beats.load();
            if (now != last) {
              last = now;
              since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > limit) {
              std::fprintf(stderr, "monkey: the event loop stopped answering at event %d\n",
                           m_event.load());
              std::abort();
            }
          }
        }) {}
  void Beat(int event) {
    m_event = event;
    ++m_beats;
  }

 private:
  std::atomic<long> m_beats{0};
  std::atomic<int> m_event{0};
  std::jthread m_thread;
};

// Commands that would end the run or wait on the world outside.
bool Excluded(UINT id) {
  return id == ID_APP_EXIT || id == ID_FILE_PRINT || id == ID_FILE_PRINT_SETUP ||
         id == ID_FILE_PRINT_PREVIEW;
}

TEST(WindowMonkey, ThousandsOfRandomEventsLeaveTheEditorAnswering) {
  apptest::ClearProfile();
  testsupport::TempDir dir;
  const std::string path = dir.file("monkey.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, apptest::SmallGif(24, 16, 6)));

  CQtUiServices services;
  auto app = std::make_unique<CGifViewerApp>();
  ASSERT_TRUE(app->InitInstance());
  app->GetDocTemplate()->SetSavePathPrompt(
      [&](const QString&, const QString&) { return QString::fromStdString(dir.file("as.gif")); });
  ASSERT_NE(app->OpenDocumentFile(QString::fromStdString(path)), nullptr);
  CMainFrame* frame = app->GetMainFrame();

  Watchdog watchdog(std::chrono::seconds(30));
  int event = 0;
  // Whatever modal window comes up (a dialog, a message box, a menu) gets Escape soon.
  QTimer escaper;
  QObject::connect(&escaper, &QTimer::timeout, [&] {
    watchdog.Beat(event);
    if (QWidget* modal = QApplication::activeModalWidget())
      QTest::keyClick(modal, Qt::Key_Escape);
    else if (QWidget* popup = QApplication::activePopupWidget())
      popup->close();
  });
  escaper.start(25);

  std::mt19937 rng(static_cast<unsigned>(testsupport::EnvInt("TORVANE_MONKEY_SEED", 1)));
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<UINT> commands;
  for (const COMMANDDEF& def : GetCommandTable())
    if (!Excluded(def.nID)) commands.push_back(def.nID);
  const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,   Qt::Key_Down,
                          Qt::Key_Delete, Qt::Key_Z,      Qt::Key_A,    Qt::Key_C,
                          Qt::Key_V,      Qt::Key_X,      Qt::Key_Plus, Qt::Key_Minus,
                          Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab,  Qt::Key_G,
                          Qt::Key_M,      Qt::Key_R,      Qt::Key_F6,   Qt::Key_I};
  const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier,
                                        Qt::ControlModifier | Qt::ShiftModifier};

  const int events = testsupport::EnvInt("TORVANE_MONKEY_EVENTS", 3000);
  const bool trace = testsupport::EnvInt("TORVANE_MONKEY_TRACE", 0) != 0;
  for (event = 0; event < events; ++event) {
    watchdog.Beat(event);
    // Keep something to work on: a new copy when every window has gone.
    if (frame->GetChildFrames().empty()) app->OpenDocumentFile(QString::fromStdString(path));
    QMdiSubWindow* child = frame->GetMdiArea()->activeSubWindow();
    QWidget* target = child && child->widget() ? child->widget() : frame;
    if (auto* area = target->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")))
      target = area;
    const QPoint at(pick(0, std::max(1, target->width() - 1)),
                    pick(0, std::max(1, target->height() - 1)));
    const Qt::KeyboardModifiers mod = mods[pick(0, 3)];
    switch (pick(0, 5)) {
      case 0:
        if (trace) std::fprintf(stderr, "monkey %d: click\n", event);
        QTest::mouseClick(target, pick(0, 3) ? Qt::LeftButton : Qt::RightButton, mod, at);
        break;
      case 1: {
        if (trace) std::fprintf(stderr, "monkey %d: drag\n", event);
        QTest::mousePress(target, Qt::LeftButton, mod, at);
        QTest::mouseMove(target, at + QPoint(pick(-40, 40), pick(-40, 40)));
        QTest::mouseRelease(target, Qt::LeftButton, mod, at + QPoint(pick(-40, 40), pick(-40, 40)));
        break;
      }
      case 2:
      case 3:
        if (trace) std::fprintf(stderr, "monkey %d: key\n", event);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target,
                        keys[pick(0, static_cast<int>(std::size(keys)) - 1)], mod);
        break;
      default:
        frame->GetCommands()->Execute(
            commands[static_cast<std::size_t>(pick(0, static_cast<int>(commands.size()) - 1))]);
        break;
    }
    QCoreApplication::processEvents();
  }
  escaper.stop();
  // Leaving answers no question: every document is closed as it is.
  app->GetDocTemplate()->CloseAllDocuments();
  // Windows closed by the events (a preview, say) go on the loop's next turn.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  app.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  apptest::ClearProfile();
}

}  // namespace
