// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process's one pool of worker threads. Work is cut into pieces with fixed indices (frames,
// fixed row bands), never into "one piece per thread", and results are committed in index order,
// so nothing a caller produces depends on the number of threads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class CThreadPool {
 public:
  // threads < 1: one per core.
  explicit CThreadPool(int threads);
  // Waits for the queued tasks, then joins the workers.
  ~CThreadPool();
  CThreadPool(const CThreadPool&) = delete;
  CThreadPool& operator=(const CThreadPool&) = delete;

  int ThreadCount() const { return static_cast<int>(m_workers.size()); }
  // Queues a task; blocks while the queue is full.
  void Submit(std::function<void()> task);
  // Queues a task unless the queue is full; never blocks.
  bool TrySubmit(std::function<void()> task);

 private:
  void WorkerLoop(std::stop_token stop);

  static constexpr std::size_t kQueueCapacity = 256;
  std::mutex m_mutex;
  std::condition_variable m_notEmpty;
  std::condition_variable m_notFull;
  std::deque<std::function<void()>> m_queue;
  bool m_bClosing = false;
  std::vector<std::jthread> m_workers;
};

// The threads the work of this process may use (--threads N, the editor's setting); 0 or less
// means all cores. Takes effect for the shared pool on its next use.
void SetThreadCount(int threads);
int GetThreadCount();
// The shared pool, made (again) with GetThreadCount() workers when first used after a change.
// Not to be called while another thread still runs work on the pool it returned before.
CThreadPool& SharedThreadPool();

// Runs produce(i) for every i in [0, count) on up to `threads` threads (the caller included)
// and consume(i) on the calling thread in index order. produce(i) starts only once
// consume(i - window) has returned, so a caller holding one result per slot i % window needs
// exactly `window` slots. consume returning false, or a stop request, ends the run early:
// produce is then no longer started and the run waits for the running ones. True when every
// index was consumed. The caller helps producing while it waits, so a task on the pool may
// itself start a run without deadlock.
bool RunOrdered(CThreadPool& pool, int threads, std::size_t count, std::size_t window,
                const std::function<void(std::size_t)>& produce,
                const std::function<bool(std::size_t)>& consume, std::stop_token stop = {});
// The same on the shared pool with GetThreadCount() threads.
bool RunOrdered(std::size_t count, std::size_t window,
                const std::function<void(std::size_t)>& produce,
                const std::function<bool(std::size_t)>& consume, std::stop_token stop = {});
