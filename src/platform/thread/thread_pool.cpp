// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

namespace {
int CoreCount() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::atomic<int> g_nThreads{0};
std::mutex g_sharedMutex;
std::unique_ptr<CThreadPool> g_pShared;

// What one run shares with the helpers it queued. Helpers hold it by shared pointer: one that
// starts after the run ended finds `stop` set and touches nothing of the caller's.
struct OrderedRun {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t count = 0;
  std::size_t window = 1;
  std::size_t next = 0;      // next index to produce
  std::size_t consumed = 0;  // indices below this were consumed
  std::vector<char> ready;   // per slot
  int running = 0;           // produce calls under way
  int helpers = 0;           // helpers queued or at work
  bool stop = false;
  const std::function<void(std::size_t)>* produce = nullptr;

  bool CanClaim() const { return !stop && next < count && next < consumed + window; }
  // Called with the lock held; returns with it held.
  void ProduceOne(std::unique_lock<std::mutex>& lock) {
    const std::size_t k = next++;
    ++running;
    lock.unlock();
    (*produce)(k);
    lock.lock();
    --running;
    ready[k % window] = 1;
    changed.notify_all();
  }
};

// A helper leaves as soon as nothing can be claimed, so that while the window is full its worker
// serves other work (a consumer's own tasks on the pool); the caller queues it again later.
void HelpRun(const std::shared_ptr<OrderedRun>& run) {
  std::unique_lock lock(run->mutex);
  while (run->CanClaim()) run->ProduceOne(lock);
  --run->helpers;
}

// Called with the lock held.
void QueueHelpers(CThreadPool& pool, const std::shared_ptr<OrderedRun>& run, int wanted) {
  while (run->helpers < wanted && run->CanClaim() && pool.TrySubmit([run] { HelpRun(run); }))
    ++run->helpers;
}
}  // namespace

CThreadPool::CThreadPool(int threads) {
  const int n = threads < 1 ? CoreCount() : threads;
  m_workers.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    m_workers.emplace_back([this](std::stop_token stop) { WorkerLoop(stop); });
}

CThreadPool::~CThreadPool() {
  {
    std::lock_guard lock(m_mutex);
    m_bClosing = true;
  }
  m_notEmpty.notify_all();
  m_workers.clear();  // jthread joins
}

void CThreadPool::Submit(std::function<void()> task) {
  std::unique_lock lock(m_mutex);
  m_notFull.wait(lock, [this] { return m_queue.size() < kQueueCapacity; });
  m_queue.push_back(std::move(task));
  lock.unlock();
  m_notEmpty.notify_one();
}

bool CThreadPool::TrySubmit(std::function<void()> task) {
  std::unique_lock lock(m_mutex);
  if (m_queue.size() >= kQueueCapacity) return false;
  m_queue.push_back(std::move(task));
  lock.unlock();
  m_notEmpty.notify_one();
  return true;
}

void CThreadPool::WorkerLoop(std::stop_token /*stop*/) {
  for (;;) {
    std::unique_lock lock(m_mutex);
    // Closing drains the queue first: every submitted task runs.
    m_notEmpty.wait(lock, [this] { return m_bClosing || !m_queue.empty(); });
    if (m_queue.empty()) return;
    std::function<void()> task = std::move(m_queue.front());
    m_queue.pop_front();
    lock.unlock();
    m_notFull.notify_one();
    task();
  }
}

void SetThreadCount(int threads) {
  g_nThreads = threads < 1 ? 0 : threads;
}

int GetThreadCount() {
  const int n = g_nThreads;
  return n < 1 ? CoreCount() : n;
}

CThreadPool& SharedThreadPool() {
  std::lock_guard lock(g_sharedMutex);
  // The caller's thread works too, so the pool needs one worker fewer than the count.
  const int workers = std::max(1, GetThreadCount() - 1);
  if (!g_pShared || g_pShared->ThreadCount() != workers)
    g_pShared = std::make_unique<CThreadPool>(workers);
  return *g_pShared;
}

bool RunOrdered(CThreadPool& pool, int threads, std::size_t count, std::size_t window,
                const std::function<void(std::size_t)>& produce,
                const std::function<bool(std::size_t)>& consume, std::stop_token stop) {
  window = std::max<std::size_t>(window, 1);
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      if (stop.stop_requested()) return false;
      produce(i);
      if (!consume(i)) return false;
    }
    return true;
  }
  auto run = std::make_shared<OrderedRun>();
  run->count = count;
  run->window = window;
  run->ready.assign(window, 0);
  run->produce = &produce;
  const int helpers = static_cast<int>(
      std::min<std::size_t>({static_cast<std::size_t>(threads - 1), count - 1, window}));

  bool complete = true;
  std::unique_lock lock(run->mutex);
  QueueHelpers(pool, run, helpers);
  for (std::size_t i = 0; i < count; ++i) {
    while (!run->ready[i % window]) {
      if (stop.stop_requested()) break;
      if (run->CanClaim())
        run->ProduceOne(lock);
      else if (stop.stop_possible())
        run->changed.wait_for(lock, std::chrono::milliseconds(10));  // to see a stop request
      else
        run->changed.wait(lock);
    }
    if (!run->ready[i % window]) {
      complete = false;
      break;
    }
    run->ready[i % window] = 0;
    lock.unlock();
    const bool more = !stop.stop_requested() && consume(i);
    lock.lock();
    run->consumed = i + 1;
    QueueHelpers(pool, run, helpers);
    run->changed.notify_all();
    if (!more) {
      complete = false;
      break;
    }
  }
  run->stop = true;
  run->changed.notify_all();
  // Running produce calls write into the caller's slots: they must end before it goes on.
  run->changed.wait(lock, [&] { return run->running == 0; });
  return complete;
}

bool RunOrdered(std::size_t count, std::size_t window,
                const std::function<void(std::size_t)>& produce,
                const std::function<bool(std::size_t)>& consume, std::stop_token stop) {
  return RunOrdered(SharedThreadPool(), GetThreadCount(), count, window, produce, consume, stop);
}
