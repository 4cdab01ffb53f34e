// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scratch heap: an arena that lives only while one image operation runs (preparing images
// for writing, encoding a GIF, converting one image to 8 bits). Everything taken from it is
// released at once when it is closed. Only one is open at a time; opening it twice or closing
// it twice is a programming error.

#include <cstddef>

bool OpenScratchHeap();
void CloseScratchHeap();
bool IsScratchHeapOpen();
// Aligned to max_align_t; null when the heap is closed or memory is exhausted. Blocks are not
// freed one by one.
void* ScratchAlloc(std::size_t bytes);
// Zero-filled variant.
void* ScratchAllocZero(std::size_t bytes);

// Test hook: scratch allocations fail once this many bytes were taken since opening (0 = none).
void SetScratchHeapLimit(std::size_t bytes);

// Opens the heap for one scope and closes it on every path.
class CScratchHeapScope {
 public:
  CScratchHeapScope() : m_open(OpenScratchHeap()) {}
  ~CScratchHeapScope() {
    if (m_open) CloseScratchHeap();
  }
  CScratchHeapScope(const CScratchHeapScope&) = delete;
  CScratchHeapScope& operator=(const CScratchHeapScope&) = delete;
  explicit operator bool() const { return m_open; }

 private:
  bool m_open;
};

// Process heap: copies that outlive the scratch heap (prepared 8-bit images).
void* ProcessHeapAlloc(std::size_t bytes, bool zero = false);
void ProcessHeapFree(void* p);
