// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/memory/global_memory.h"
#include "platform/memory/scratch_heap.h"

TEST(GlobalMemory, ZeroInitReallocAndLocking) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  for (int i = 0; i < 16; ++i) ASSERT_EQ(p[i], 0);
  std::memset(p, 0xAB, 16);
  // A locked block cannot move.
  EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GlobalUnlock(h), 0);
  ASSERT_EQ(GlobalReAlloc(h, 64, GMEM_ZEROINIT | GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 64u);
  p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(p[15], 0xAB);
  EXPECT_EQ(p[16], 0);
  EXPECT_EQ(p[63], 0);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, LimitMakesAllocationFailCleanly) {
  std::size_t before = GlobalMemoryInUse();
  SetGlobalMemoryLimit(before + 100);
  HGLOBAL a = GlobalAlloc(GHND, 60);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, 60), nullptr);
  EXPECT_EQ(GlobalReAlloc(a, 200, GHND), nullptr);
  EXPECT_EQ(GlobalSize(a), 60u);
  GlobalFree(a);
  SetGlobalMemoryLimit(0);
  EXPECT_EQ(GlobalMemoryInUse(), before);
}

TEST(ScratchHeap, OpenAllocateCloseAndLimit) {
  EXPECT_FALSE(IsScratchHeapOpen());
  EXPECT_EQ(ScratchAlloc(8), nullptr);
  {
    CScratchHeapScope scope;
    ASSERT_TRUE(scope);
    auto* z = static_cast<unsigned char*>(ScratchAllocZero(5003));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z[5002], 0);
    SetScratchHeapLimit(10000);
    EXPECT_EQ(ScratchAlloc(6000), nullptr);
    SetScratchHeapLimit(0);
  }
  EXPECT_FALSE(IsScratchHeapOpen());
  // It can be opened again once closed.
  ASSERT_TRUE(OpenScratchHeap());
  CloseScratchHeap();
}

// Blocks carved from a batch behave as ordinary ones: each is freed, resized and locked alone,
// in any order, before or after the batch ends.
TEST(GlobalMemory, BatchBlocksAreOrdinaryHandles) {
  const std::size_t before = GlobalMemoryInUse();
  std::vector<HGLOBAL> blocks;
  {
    CGlobalBatch batch;
    // Small and large sizes, one past a mapping, so that several mappings are made.
    for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{5000},
                              std::size_t{3} << 20, std::size_t{70} << 20, std::size_t{17}}) {
      HGLOBAL h = batch.Alloc(GHND, bytes);
      ASSERT_NE(h, nullptr) << bytes;
      EXPECT_EQ(GlobalSize(h), bytes);
      auto* p = static_cast<unsigned char*>(GlobalLock(h));
      ASSERT_NE(p, nullptr);
      if (bytes) {
        EXPECT_EQ(p[0] | p[bytes - 1], 0) << bytes;
        std::memset(p, static_cast<int>(blocks.size() + 1), bytes);
      }
      GlobalUnlock(h);
      blocks.push_back(h);
    }
    // Freed while the batch still carves: its neighbours keep their bytes.
    GlobalFree(blocks[2]);
    blocks[2] = nullptr;
    HGLOBAL more = batch.Alloc(GMEM_MOVEABLE, 100);
    ASSERT_NE(more, nullptr);
    blocks.push_back(more);
  }
  auto expectFilled = [](HGLOBAL h, int value) {
    CGlobalLock lock(h);
    const auto* p = lock.as<unsigned char>();
    const std::size_t n = GlobalSize(h);
    for (std::size_t i : {std::size_t{0}, n / 2, n - 1}) ASSERT_EQ(p[i], value) << i << " of " << n;
  };
  expectFilled(blocks[1], 2);
  expectFilled(blocks[3], 4);
  expectFilled(blocks[5], 6);
  // Growing moves the bytes out of the mapping; shrinking keeps them in place.
  ASSERT_EQ(GlobalReAlloc(blocks[3], 40, GHND), blocks[3]);
  EXPECT_EQ(GlobalSize(blocks[3]), 40u);
  expectFilled(blocks[3], 4);
  ASSERT_EQ(GlobalReAlloc(blocks[1], 9000, GHND), blocks[1]);
  {
    CGlobalLock lock(blocks[1]);
    EXPECT_EQ(lock.as<unsigned char>()[0], 2);
    EXPECT_EQ(lock.as<unsigned char>()[8999], 0);
  }
  for (HGLOBAL h : blocks) {
    if (h) {
      EXPECT_EQ(GlobalFree(h), nullptr);
    }
  }
  EXPECT_EQ(GlobalMemoryInUse(), before);

  // The memory limit holds for batches too.
  SetGlobalMemoryLimit(before + 100);
  {
    CGlobalBatch batch;
    HGLOBAL a = batch.Alloc(GHND, 60);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(batch.Alloc(GHND, 60), nullptr);
    GlobalFree(a);
  }
  SetGlobalMemoryLimit(0);
  EXPECT_EQ(GlobalMemoryInUse(), before);
}

#ifdef __linux__
// An editor that deletes frames must give their memory back while the file's other images live.
TEST(GlobalMemory, FreedBatchBlockReturnsItsPages) {
  CGlobalBatch batch;
  const std::size_t bytes = std::size_t{1} << 20;
  HGLOBAL a = batch.Alloc(GMEM_MOVEABLE, bytes);
  HGLOBAL b = batch.Alloc(GMEM_MOVEABLE, bytes);
  ASSERT_TRUE(a && b);
  auto* p = static_cast<unsigned char*>(GlobalLock(a));
  std::memset(p, 1, bytes);
  GlobalUnlock(a);
  const long page = sysconf(_SC_PAGESIZE);
  // A whole page inside the block, away from its neighbours.
  auto* inner = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(p) + 2 * page) /
                                                 page * page);
  auto resident = [&] {
    unsigned char v = 0;
    EXPECT_EQ(mincore(inner, static_cast<std::size_t>(page), &v), 0);
    return v & 1;
  };
  EXPECT_TRUE(resident());
  GlobalFree(a);
  EXPECT_FALSE(resident());  // b keeps the mapping, not a's pages
  GlobalFree(b);
}
#endif
