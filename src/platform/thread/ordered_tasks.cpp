// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread/ordered_tasks.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/thread/thread_pool.h"

struct COrderedTasks::Item {
  enum : int { kWaiting, kRunning, kDone };
  std::function<void()> work;
  std::function<bool()> finish;
  std::atomic<int> state{kWaiting};

  // Whoever comes first runs the work: a worker, or the owner that needs it done now.
  void Claim() {
    int expected = kWaiting;
    if (!state.compare_exchange_strong(expected, kRunning)) return;
    work();
    state.store(kDone, std::memory_order_release);
    state.notify_all();
  }
  void Wait() {
    Claim();
    for (int s = state.load(std::memory_order_acquire); s != kDone;
         s = state.load(std::memory_order_acquire))
      state.wait(s);
  }
};

COrderedTasks::COrderedTasks(std::size_t window) : m_window(std::max<std::size_t>(window, 1)) {}

COrderedTasks::~COrderedTasks() {
  for (const std::shared_ptr<Item>& item : m_items) item->Wait();
}

bool COrderedTasks::MakeRoom() {
  while (!m_bFailed && m_items.size() >= m_window) FinishOldest();
  return !m_bFailed;
}

bool COrderedTasks::Add(std::function<void()> work, std::function<bool()> finish) {
  if (!MakeRoom()) return false;
  auto item = std::make_shared<Item>();
  item->work = std::move(work);
  item->finish = std::move(finish);
  m_items.push_back(item);
  // On one thread, or with the queue full, the work runs here when its finish is due.
  if (GetThreadCount() > 1) SharedThreadPool().TrySubmit([item] { item->Claim(); });
  return true;
}

bool COrderedTasks::FinishOldest() {
  std::shared_ptr<Item> item = std::move(m_items.front());
  m_items.pop_front();
  item->Wait();
  if (!m_bFailed && !item->finish()) m_bFailed = true;
  return !m_bFailed;
}

bool COrderedTasks::Finish() {
  while (!m_items.empty()) FinishOldest();
  return !m_bFailed;
}
