// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory/scratch_heap.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <new>

namespace {
// Upstream that reports exhaustion as null instead of throwing, so callers keep their
// null-return error paths.
class NothrowMalloc final : public std::pmr::memory_resource {
  // The alignment argument is dropped because malloc already aligns to max_align_t, the alignment
  // ScratchAlloc asks for.
  void* do_allocate(std::size_t bytes, std::size_t) override {
    void* p = std::malloc(bytes);
    // The arena would use a null result as a buffer, so failure has to be thrown here;
    // ScratchAlloc catches it and returns null.
    if (!p) throw std::bad_alloc();
    return p;
  }
  void do_deallocate(void* p, std::size_t, std::size_t) override { std::free(p); }
  bool do_is_equal(const std::pmr::memory_resource& o) const noexcept override {
    return this == &o;
  }
};

NothrowMalloc g_upstream;
// One heap per thread: workers encode while the window thread converts.
thread_local std::unique_ptr<std::pmr::monotonic_buffer_resource> g_arena;
// Counts the bytes requested on this thread since opening, without arena overhead; the limit below
// is shared by all threads.
thread_local std::size_t g_taken = 0;
std::size_t g_limit = 0;
}  // namespace

bool OpenScratchHeap() {
  assert(!g_arena && "scratch heap opened twice");
  // Where assert is compiled out, a second open leaves the first arena and its blocks alone, and
  // the false result keeps CScratchHeapScope from closing it.
  if (g_arena) return false;
  g_arena.reset(new (std::nothrow) std::pmr::monotonic_buffer_resource(1 << 16, &g_upstream));
  g_taken = 0;
  return g_arena != nullptr;
}

void CloseScratchHeap() {
  assert(g_arena && "scratch heap closed twice");
  g_arena.reset();
}

bool IsScratchHeapOpen() {
  return g_arena != nullptr;
}

void SetScratchHeapLimit(std::size_t bytes) {
  g_limit = bytes;
}

void* ScratchAlloc(std::size_t bytes) {
  if (!g_arena) return nullptr;
  // The first test keeps the subtraction from wrapping. With a limit of 100 and 60 taken, 40 more
  // bytes pass and 41 fail.
  if (g_limit && (bytes > g_limit || g_taken > g_limit - bytes)) return nullptr;
  try {
    void* p = g_arena->allocate(bytes ? bytes : 1, alignof(std::max_align_t));
    g_taken += bytes;
    return p;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* ScratchAllocZero(std::size_t bytes) {
  void* p = ScratchAlloc(bytes);
  if (p) std::memset(p, 0, bytes);
  return p;
}

void* ProcessHeapAlloc(std::size_t bytes, bool zero) {
  // malloc(0) may return null, which a caller would take for exhaustion.
  std::size_t n = bytes ? bytes : 1;
  return zero ? std::calloc(n, 1) : std::malloc(n);
}

void ProcessHeapFree(void* p) {
  std::free(p);
}
