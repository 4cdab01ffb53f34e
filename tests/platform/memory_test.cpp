#include <gtest/gtest.h>

#include <cstring>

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
