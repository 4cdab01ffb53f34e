// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread/ordered_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/thread/thread_pool.h"

// Work runs anywhere, finishes run here in order; the first finish that fails ends the run,
// and a slot is never refilled before its finish has run.
TEST(OrderedTasks, FinishesInOrderStopAtTheFirstFailureAndNeverOverrunTheWindow) {
  struct Case {
    int threads;
    int failAt;  // -1: none
  } cases[] = {{1, -1}, {8, -1}, {1, 5}, {8, 5}};
  for (const Case& c : cases) {
    SetThreadCount(c.threads);
    constexpr int kItems = 60;
    COrderedTasks tasks(4);
    std::vector<int> slots(tasks.Window(), -1);
    std::vector<int> finished;
    std::atomic<int> overruns{0};
    int added = 0;
    for (int k = 0; k < kItems; ++k) {
      if (!tasks.MakeRoom()) break;
      int& slot = slots[k % slots.size()];
      if (slot != -1) ++overruns;  // the previous user of the slot was not finished
      slot = -2;
      const bool ok = tasks.Add(
          [&slot, k] {
            // Later items finish their work sooner, so order comes only from the finishes.
            std::this_thread::sleep_for(std::chrono::microseconds(50 * (kItems - k) % 400));
            slot = k;
          },
          [&, k] {
            EXPECT_EQ(slots[k % slots.size()], k);
            finished.push_back(k);
            slots[k % slots.size()] = -1;
            return k != c.failAt;
          });
      if (!ok) break;
      ++added;
    }
    EXPECT_TRUE(tasks.Finish() == (c.failAt < 0)) << c.threads;
    const int expected = c.failAt < 0 ? kItems : c.failAt + 1;
    ASSERT_EQ(finished.size(), static_cast<std::size_t>(expected)) << c.threads << "/" << c.failAt;
    for (int k = 0; k < expected; ++k) EXPECT_EQ(finished[k], k);
    EXPECT_EQ(overruns.load(), 0);
    if (c.failAt >= 0) {
      EXPECT_LE(added, c.failAt + 1 + static_cast<int>(tasks.Window()));
    }
  }
  SetThreadCount(0);
}
