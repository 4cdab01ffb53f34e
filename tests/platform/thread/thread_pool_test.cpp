// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace {

// Results land in slots by index and are consumed in order, whatever finishes first.
TEST(ThreadPool, OrderedRunConsumesInIndexOrderWithBoundedSlots) {
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    CThreadPool pool(threads);
    constexpr std::size_t kWindow = 3, kCount = 200;
    // Items i and i + 3 share a slot. If item 3 were produced before item 0 was consumed, the
    // consumer would find 9 where it expects 0.
    std::vector<std::size_t> slots(kWindow);
    std::vector<std::size_t> order;
    std::atomic<int> inFlight{0}, most{0};
    const bool done = RunOrdered(
        pool, threads, kCount, kWindow,
        [&](std::size_t i) {
          const int now = ++inFlight;
          // Raises the recorded peak to now. A failed exchange reloads m, so the loop also ends
          // when another thread has already stored a higher peak.
          int m = most;
          while (now > m && !most.compare_exchange_weak(m, now)) {
          }
          // Items 0, 7, 14 and so on are slowed, so with several threads their successors can
          // finish first and order has to come from the consumer side.
          if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
          slots[i % kWindow] = i * i;
          --inFlight;
        },
        [&](std::size_t i) {
          EXPECT_EQ(slots[i % kWindow], i * i);
          order.push_back(i);
          return true;
        });
    EXPECT_TRUE(done);
    ASSERT_EQ(order.size(), kCount);
    for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(order[i], i);
    EXPECT_LE(most.load(), static_cast<int>(kWindow));
  }
}

TEST(ThreadPool, ConsumerStopsTheRunAndStopTokenIsHonoured) {
  CThreadPool pool(4);
  std::atomic<std::size_t> produced{0};
  std::size_t consumed = 0;
  EXPECT_FALSE(RunOrdered(
      pool, 4, 1000, 4, [&](std::size_t) { ++produced; },
      [&](std::size_t i) {
        consumed = i + 1;
        // Refuses at i = 9, after that item was counted, hence 10 consumed.
        return i < 9;
      }));
  EXPECT_EQ(consumed, 10u);
  // The 10 consumed items plus a window of 4 bound what may have been produced by then.
  EXPECT_LE(produced.load(), 14u);

  std::stop_source stop;
  // Requested before the run starts, so the run reports false although its consumer accepts every
  // item.
  stop.request_stop();
  EXPECT_FALSE(RunOrdered(
      pool, 4, 10, 2, [](std::size_t) {}, [](std::size_t) { return true; }, stop.get_token()));
}

// A task on the pool may start a run of its own on the same pool: the caller helps, so a pool
// whose only worker is busy still finishes.
TEST(ThreadPool, NestedRunOnABusyPoolFinishes) {
  // The submitted task occupies the only worker, so the inner run can progress only on the thread
  // that called it.
  CThreadPool pool(1);
  std::atomic<bool> ok{false};
  std::atomic<bool> finished{false};
  pool.Submit([&] {
    std::size_t sum = 0;
    ok = RunOrdered(
             pool, 4, 50, 4, [](std::size_t) {},
             [&](std::size_t i) {
               sum += i;
               return true;
             }) &&
         sum == 49 * 50 / 2;
    // Set after ok, so once the polling loop sees it, ok holds its final value.
    finished = true;
  });
  for (int i = 0; i < 2000 && !finished; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(finished);
  EXPECT_TRUE(ok);
}

TEST(ThreadPool, ThreadCountSetting) {
  SetThreadCount(3);
  EXPECT_EQ(GetThreadCount(), 3);
  // The shared pool has one worker fewer than the setting: 3 gives 2.
  EXPECT_EQ(SharedThreadPool().ThreadCount(), 2);
  // Zero drops the explicit count. The default depends on the machine, so only its lower bound is
  // checked.
  SetThreadCount(0);
  EXPECT_GE(GetThreadCount(), 1);
}

}  // namespace
