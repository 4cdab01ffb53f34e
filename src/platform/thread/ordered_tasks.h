// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Items that arrive one by one on one thread (pictures from a composition), each with work of
// its own (encoding it) done on the pool and a finish (writing it) done back on that thread in
// arrival order. So the output is the same for any number of threads.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

class COrderedTasks {
 public:
  // At most `window` items are in flight, so a caller may keep one buffer per slot k % window:
  // after MakeRoom, the finish of item k - window has run and slot k % window may be filled.
  explicit COrderedTasks(std::size_t window);
  // Waits for work still running; finishes not yet run are dropped.
  ~COrderedTasks();
  COrderedTasks(const COrderedTasks&) = delete;
  COrderedTasks& operator=(const COrderedTasks&) = delete;

  // Finishes the oldest items until another may start; false once a finish returned false.
  bool MakeRoom();
  // Starts work on the pool (here, when the process runs on one thread) after making room.
  // False once a finish has returned false: then nothing more is started.
  bool Add(std::function<void()> work, std::function<bool()> finish);
  // Runs every finish still due, in order; false when one returned false.
  bool Finish();

  std::size_t Window() const { return m_window; }

 private:
  struct Item;
  bool FinishOldest();

  std::size_t m_window;
  std::deque<std::shared_ptr<Item>> m_items;
  bool m_bFailed = false;
};
