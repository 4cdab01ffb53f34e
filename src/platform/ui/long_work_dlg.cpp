// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/long_work_dlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <new>
#include <thread>

#include "platform/framework/std_ids.h"
#include "platform/ui/strings.h"

CLongWorkDlg::CLongWorkDlg(QWidget* parent, const QString& label) : QDialog(parent) {
  setWindowTitle(LoadStringText(AFX_IDS_APP_TITLE));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  m_pLabel = new QLabel(label, this);
  m_pLabel->setTextFormat(Qt::PlainText);  // labels may carry file names
  m_pLabel->setMinimumWidth(320);
  layout->addWidget(m_pLabel);
  m_pBar = new QProgressBar(this);
  m_pBar->setRange(0, 0);  // busy until the work says how far it got
  layout->addWidget(m_pBar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_pCancel = m_texts.Text(new QPushButton(this), QT_TR_NOOP("取消"));
  buttons->addWidget(m_pCancel);
  layout->addLayout(buttons);
  connect(m_pCancel, &QPushButton::clicked, this, &CLongWorkDlg::reject);
}

void CLongWorkDlg::SetProgress(std::int64_t done, std::int64_t total) {
  if (total <= 0) {
    m_pBar->setRange(0, 0);
    return;
  }
  // A bar counts in int; scale steps of huge totals down to thousandths.
  constexpr int kSteps = 1000;
  const std::int64_t clamped = std::clamp<std::int64_t>(done, 0, total);
  m_pBar->setRange(0, kSteps);
  m_pBar->setValue(static_cast<int>(clamped * kSteps / total));
}

void CLongWorkDlg::reject() {
  if (m_bCancelAsked) return;
  m_bCancelAsked = true;
  m_pCancel->setEnabled(false);
  m_pLabel->setText(tr("正在取消…"));
  Q_EMIT cancelAsked();
}

void CLongWorkDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) m_texts.Retranslate();
  QDialog::changeEvent(event);
}

namespace {

// A window closed (from its title bar) while the work reads what the window shows would pull the
// document from under it: closes wait until the work has ended. Once the modal box shows, Qt
// itself refuses them for the other windows.
class CHoldCloses : public QObject {
 public:
  CHoldCloses() { qApp->installEventFilter(this); }
  ~CHoldCloses() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
    if (qobject_cast<CLongWorkDlg*>(watched)) return false;
    event->ignore();
    return true;
  }
};

}  // namespace

LongWorkOutcome RunLongWork(QWidget* parent, const QString& label, const LongWork& work) {
  // Shared with the work's thread; the thread is joined before this returns.
  struct State {
    std::atomic<std::int64_t> done{0}, total{0};
    std::atomic<bool> finished{false};
    bool ok = false;
  } state;
  std::stop_source stop;
  const WorkProgress progress = [&state](std::int64_t done, std::int64_t total) {
    state.total.store(total, std::memory_order_relaxed);
    state.done.store(done, std::memory_order_relaxed);
  };

  QEventLoop loop;
  std::jthread thread([&] {
    try {
      state.ok = work(progress, stop.get_token());
    } catch (const std::bad_alloc&) {
      state.ok = false;
    }
    state.finished.store(true, std::memory_order_release);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });

  // First a short while without the box: input waits (it is delivered afterwards, or swallowed
  // by the box once it shows), paint and timers go on.
  CHoldCloses holdCloses;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  QTimer showTimer;
  showTimer.setSingleShot(true);
  QObject::connect(&showTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
  showTimer.start(kLongWorkShowAfterMs);
  while (!state.finished.load(std::memory_order_acquire) && showTimer.isActive())
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  QApplication::restoreOverrideCursor();

  bool cancelAsked = false;
  if (!state.finished.load(std::memory_order_acquire)) {
    CLongWorkDlg box(parent ? parent->window() : QApplication::activeWindow(), label);
    box.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&box, &CLongWorkDlg::cancelAsked, [&stop] { stop.request_stop(); });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &box, [&] {
      box.SetProgress(state.done.load(std::memory_order_relaxed),
                      state.total.load(std::memory_order_relaxed));
    });
    tick.start(50);
    box.show();
    while (!state.finished.load(std::memory_order_acquire)) loop.exec();
    cancelAsked = box.CancelAsked();
  }
  thread.join();
  if (state.ok) return LongWorkOutcome::kDone;
  return cancelAsked ? LongWorkOutcome::kCancelled : LongWorkOutcome::kFailed;
}
