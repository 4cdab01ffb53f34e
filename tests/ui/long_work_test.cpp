// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/ui/long_work_dlg.h"
#include "platform/ui/qt_ui_services.h"

namespace {

using namespace std::chrono_literals;

// Waits on the work's thread until the test says go (or a stop comes).
bool WaitFor(const std::atomic<bool>& go, const std::stop_token& stop) {
  while (!go.load() && !stop.stop_requested()) std::this_thread::sleep_for(2ms);
  return !stop.stop_requested();
}

}  // namespace

// What the work returns, and whether 取消 came first, decide the outcome; work that is over
// before the box is due never shows one.
TEST(LongWork, OutcomeFollowsTheWorkAndTheUser) {
  struct Case {
    const char* name;
    bool result;
    bool slow;  // outlives the delay before the box shows
    bool cancel;
    LongWorkOutcome expected;
  } cases[] = {
      {"quick success", true, false, false, LongWorkOutcome::kDone},
      {"quick failure", false, false, false, LongWorkOutcome::kFailed},
      {"slow success", true, true, false, LongWorkOutcome::kDone},
      {"slow failure", false, true, false, LongWorkOutcome::kFailed},
      {"cancelled", true, true, true, LongWorkOutcome::kCancelled},
  };
  for (const Case& k : cases) {
    std::atomic<bool> go{false};
    bool boxSeen = false;
    std::thread::id workThread;
    QTimer probe;  // the event loop keeps running while the work does
    QObject::connect(&probe, &QTimer::timeout, [&] {
      auto* box = qobject_cast<CLongWorkDlg*>(QApplication::activeModalWidget());
      if (!box) return;
      boxSeen = true;
      if (k.cancel)
        box->findChild<QPushButton*>()->click();
      else
        go = true;
    });
    probe.start(20);
    const LongWorkOutcome outcome =
        RunLongWork(nullptr, QStringLiteral("正在处理"),
                    [&](const WorkProgress& progress, std::stop_token stop) {
                      workThread = std::this_thread::get_id();
                      progress(1, 2);
                      if (k.slow && !WaitFor(go, stop)) return false;
                      progress(2, 2);
                      return k.result;
                    });
    EXPECT_EQ(outcome, k.expected) << k.name;
    EXPECT_EQ(boxSeen, k.slow) << k.name;
    EXPECT_NE(workThread, std::this_thread::get_id()) << k.name;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << k.name;
  }
}

// The bar follows the work's count; the label is the caller's text, translated by the caller.
TEST(LongWork, BoxShowsTheLabelAndHowFarTheWorkGot) {
  std::atomic<bool> go{false};
  QString label;
  int value = -1, maximum = -1;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    auto* box = qobject_cast<CLongWorkDlg*>(QApplication::activeModalWidget());
    if (!box) return;
    auto* bar = box->findChild<QProgressBar*>();
    if (bar->maximum() > 0 && bar->value() > 0) {
      label = box->findChild<QLabel*>()->text();
      value = bar->value();
      maximum = bar->maximum();
      go = true;
    }
  });
  probe.start(20);
  const LongWorkOutcome outcome =
      RunLongWork(nullptr, QStringLiteral("正在优化 a.gif…"),
                  [&](const WorkProgress& progress, std::stop_token stop) {
                    progress(3'000'000'000LL, 12'000'000'000LL);  // beyond int, a quarter
                    return WaitFor(go, stop);
                  });
  EXPECT_EQ(outcome, LongWorkOutcome::kDone);
  EXPECT_EQ(label, QStringLiteral("正在优化 a.gif…"));
  ASSERT_GT(maximum, 0);
  EXPECT_EQ(value * 4, maximum);
}

// A window asked to close while the work runs stays open; the box itself still closes as 取消.
TEST(LongWork, WindowsStayOpenWhileTheWorkRuns) {
  QWidget window;
  window.show();
  std::atomic<bool> go{false};
  bool stillOpen = false;
  QTimer::singleShot(50, [&] {  // before the box shows
    window.close();
    stillOpen = window.isVisible();
    go = true;
  });
  const LongWorkOutcome outcome =
      RunLongWork(nullptr, QStringLiteral("正在处理"),
                  [&](const WorkProgress&, std::stop_token stop) { return WaitFor(go, stop); });
  EXPECT_EQ(outcome, LongWorkOutcome::kDone);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.close()) << "closes work again afterwards";
}

// Escape asks the work to stop like 取消 does, and the box waits for the work to end.
TEST(LongWork, EscapeCancelsAndTheServicesRunTheSameBox) {
  CQtUiServices services;
  std::atomic<bool> stopped{false};
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<CLongWorkDlg*>(QApplication::activeModalWidget()))
      QTest::keyClick(box, Qt::Key_Escape);
  });
  probe.start(20);
  const LongWorkOutcome outcome =
      GetUiServices().RunLongWork("正在处理", [&](const WorkProgress&, std::stop_token stop) {
        std::atomic<bool> never{false};
        WaitFor(never, stop);
        std::this_thread::sleep_for(50ms);  // still running after the stop request
        stopped = true;
        return false;
      });
  EXPECT_EQ(outcome, LongWorkOutcome::kCancelled);
  EXPECT_TRUE(stopped);
}
