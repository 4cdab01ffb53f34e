// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Movable global memory blocks, the storage of every HDIB. A block has a size (which may exceed
// what its content uses), is locked while read or written, and is owned by exactly one holder.

#include <cstddef>

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;
using HDIB = HGLOBAL;

enum : unsigned {
  GMEM_FIXED = 0x0000,
  GMEM_MOVEABLE = 0x0002,
  GMEM_ZEROINIT = 0x0040,
  GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
};

// Returns null when the memory cannot be had (or the size passes the allocation limit).
HGLOBAL GlobalAlloc(unsigned flags, std::size_t bytes);
// Grows or shrinks a block; with GMEM_ZEROINIT new bytes are zero. On failure the block is
// unchanged and null is returned. The handle stays the same on success.
HGLOBAL GlobalReAlloc(HGLOBAL h, std::size_t bytes, unsigned flags);
// Returns null (and frees) on success, the handle when it was still locked or invalid.
HGLOBAL GlobalFree(HGLOBAL h);
void* GlobalLock(HGLOBAL h);
// Returns nonzero while the block remains locked.
int GlobalUnlock(HGLOBAL h);
std::size_t GlobalSize(HGLOBAL h);
// A new movable block of the same size with every byte copied; null when h is null or the
// memory cannot be had.
HGLOBAL CopyGlobalBlock(HGLOBAL h);

// Many blocks made together, such as a file's images: the large ones are carved one after
// another from few large mappings, so that opening a file costs a few large page faults
// instead of one per page of every image. The blocks are ordinary handles, locked, resized and freed one by one; a freed block's
// whole pages go back to the system at once, and a mapping goes with its last block.
class CGlobalBatch {
 public:
  CGlobalBatch() = default;
  // Gives the unused end of the last mapping back; the blocks live on.
  ~CGlobalBatch();
  CGlobalBatch(const CGlobalBatch&) = delete;
  CGlobalBatch& operator=(const CGlobalBatch&) = delete;
  // As GlobalAlloc; the memory of a new mapping is zero, so GMEM_ZEROINIT costs nothing.
  HGLOBAL Alloc(unsigned flags, std::size_t bytes);

 private:
  struct GlobalMapping* m_pMapping = nullptr;
};

// Scoped lock for our own code: unlocks on every path.
class CGlobalLock {
 public:
  explicit CGlobalLock(HGLOBAL h) : m_h(h), m_p(h ? GlobalLock(h) : nullptr) {}
  ~CGlobalLock() {
    if (m_p) GlobalUnlock(m_h);
  }
  CGlobalLock(const CGlobalLock&) = delete;
  CGlobalLock& operator=(const CGlobalLock&) = delete;
  void* get() const { return m_p; }
  template <class T>
  T* as() const {
    return static_cast<T*>(m_p);
  }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  HGLOBAL m_h;
  void* m_p;
};

// Copies into memory that is already zero (a fresh zero-initialised block) without writing
// the pages that are zero in the source too, so that they stay unmapped: what a short file
// leaves of a claimed image costs no memory.
void CopyLeavingZeros(void* dst, const void* src, std::size_t n);

// Test and robustness hook: the largest total of live global memory allowed (0 = no limit).
// Allocations that would pass it fail as if memory were exhausted.
void SetGlobalMemoryLimit(std::size_t bytes);
std::size_t GlobalMemoryInUse();
