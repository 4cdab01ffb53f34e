// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory/global_memory.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#define TORVANE_HAVE_MMAP 1
#endif

// One large anonymous mapping that a batch carves blocks from, front to back.
struct GlobalMapping {
  unsigned char* base = nullptr;
  std::size_t size = 0;  // bytes mapped
  std::size_t used = 0;  // bytes carved so far
  int blocks = 0;        // live blocks carved from it
  bool open = true;      // its batch may still carve from it
};

struct GlobalBlock {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  // Long work reads a shown document's images while the window paints them.
  std::atomic<int> locks{0};
  GlobalMapping* mapping = nullptr;  // null: the block has heap storage of its own
};

namespace {
std::size_t g_limit = 0;
// Blocks are made and freed on worker threads too.
std::atomic<std::size_t> g_inUse = 0;

bool WithinLimit(std::size_t current, std::size_t wanted) {
  if (g_limit == 0) return true;
  std::size_t others = g_inUse - current;
  return wanted <= g_limit && others <= g_limit - wanted;
}
#ifdef TORVANE_HAVE_MMAP
constexpr std::size_t kMappingBytes = std::size_t{64} << 20;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kBlockAlign = 64;
// Smaller blocks come from the heap, which reuses freed memory without new page faults.
constexpr std::size_t kBatchMinBytes = std::size_t{128} << 10;

std::size_t PageBytes() {
  static const std::size_t page = [] {
    long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? static_cast<std::size_t>(n) : std::size_t{4096};
  }();
  return page;
}

std::uintptr_t RoundUp(std::uintptr_t n, std::size_t unit) {
  return (n + unit - 1) / unit * unit;
}

GlobalMapping* Map(std::size_t bytes) {
  const std::size_t size = std::max(kMappingBytes, RoundUp(bytes, kHugePageBytes));
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* m = new (std::nothrow) GlobalMapping;
  if (!m) {
    munmap(p, size);
    return nullptr;
  }
  m->base = static_cast<unsigned char*>(p);
  m->size = size;
#ifdef MADV_HUGEPAGE
  // Huge pages only past the first 2 MiB, so that a small file's images stay on small pages.
  madvise(m->base + kHugePageBytes, size - kHugePageBytes, MADV_HUGEPAGE);
#endif
  return m;
}

void UnmapIfUnused(GlobalMapping* m) {
  if (m->blocks != 0 || m->open) return;
  munmap(m->base, m->size);
  delete m;
}

void CloseMapping(GlobalMapping* m) {
  m->open = false;
  const std::size_t keep = RoundUp(m->used, PageBytes());
  if (m->blocks != 0 && keep < m->size) {
    munmap(m->base + keep, m->size - keep);
    m->size = keep;
  }
  UnmapIfUnused(m);
}

// The block's whole pages go back to the system now, the rest when the mapping goes.
void DetachFromMapping(GlobalBlock* b) {
  GlobalMapping* m = b->mapping;
  const auto start = reinterpret_cast<std::uintptr_t>(b->data);
  b->mapping = nullptr;
  b->data = nullptr;
  --m->blocks;
  if (m->blocks == 0 && !m->open) {
    UnmapIfUnused(m);
    return;
  }
  const auto from = RoundUp(start, PageBytes());
  const auto to = (start + b->size) / PageBytes() * PageBytes();
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}
#endif

}  // namespace

void SetGlobalMemoryLimit(std::size_t bytes) {
  g_limit = bytes;
}
std::size_t GlobalMemoryInUse() {
  return g_inUse;
}

void CopyLeavingZeros(void* dst, const void* src, std::size_t n) {
  constexpr std::size_t kPage = 4096;
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  for (std::size_t at = 0; at < n; at += kPage) {
    const std::size_t len = n - at < kPage ? n - at : kPage;
    const unsigned char* p = s + at;
    if (p[0] == 0 && p[len - 1] == 0 && std::memcmp(p, p + 1, len - 1) == 0) continue;
    std::memcpy(d + at, p, len);
  }
}

HGLOBAL GlobalAlloc(unsigned flags, std::size_t bytes) {
  if (!WithinLimit(0, bytes)) return nullptr;
  auto* block = new (std::nothrow) GlobalBlock;
  if (!block) return nullptr;
  // A zero-byte block still gets storage so that its lock returns a valid pointer.
  std::size_t n = bytes ? bytes : 1;
  block->data =
      static_cast<unsigned char*>((flags & GMEM_ZEROINIT) ? std::calloc(n, 1) : std::malloc(n));
  if (!block->data) {
    delete block;
    return nullptr;
  }
  block->size = bytes;
  g_inUse += bytes;
  return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, std::size_t bytes, unsigned flags) {
  if (!h || h->locks != 0) return nullptr;
  if (!WithinLimit(h->size, bytes)) return nullptr;
  std::size_t n = bytes ? bytes : 1;
#ifdef TORVANE_HAVE_MMAP
  if (h->mapping) {
    // A carved block shrinks in place and moves to storage of its own to grow.
    if (bytes <= h->size) {
      g_inUse += bytes - h->size;
      h->size = bytes;
      return h;
    }
    auto* p =
        static_cast<unsigned char*>((flags & GMEM_ZEROINIT) ? std::calloc(n, 1) : std::malloc(n));
    if (!p) return nullptr;
    std::memcpy(p, h->data, h->size);
    DetachFromMapping(h);
    g_inUse += bytes - h->size;
    h->data = p;
    h->size = bytes;
    return h;
  }
#endif
  unsigned char* p;
  if ((flags & GMEM_ZEROINIT) && bytes > h->size) {
    // Fresh zeroed memory is mapped lazily by the system; clearing the new part by hand would
    // touch every page of a size a file merely claims.
    p = static_cast<unsigned char*>(std::calloc(n, 1));
    if (!p) return nullptr;
    std::memcpy(p, h->data, h->size);
    std::free(h->data);
  } else {
    p = static_cast<unsigned char*>(std::realloc(h->data, n));
    if (!p) return nullptr;
  }
  g_inUse += bytes - h->size;
  h->data = p;
  h->size = bytes;
  return h;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  if (!h) return nullptr;
  assert(h->locks == 0 && "freeing a locked block");
  g_inUse -= h->size;
#ifdef TORVANE_HAVE_MMAP
  if (h->mapping) {
    DetachFromMapping(h);
    delete h;
    return nullptr;
  }
#endif
  std::free(h->data);
  delete h;
  return nullptr;
}

void* GlobalLock(HGLOBAL h) {
  if (!h) return nullptr;
  ++h->locks;
  return h->data;
}

int GlobalUnlock(HGLOBAL h) {
  if (!h) return 0;
  int n = h->locks.load(std::memory_order_relaxed);
  while (n > 0 && !h->locks.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
  }
  return n > 0 ? n - 1 : 0;
}

std::size_t GlobalSize(HGLOBAL h) {
  return h ? h->size : 0;
}

CGlobalBatch::~CGlobalBatch() {
#ifdef TORVANE_HAVE_MMAP
  if (m_pMapping) CloseMapping(m_pMapping);
#endif
}

HGLOBAL CGlobalBatch::Alloc(unsigned flags, std::size_t bytes) {
#ifdef TORVANE_HAVE_MMAP
  if (bytes < kBatchMinBytes) return GlobalAlloc(flags, bytes);
  if (!WithinLimit(0, bytes)) return nullptr;
  const std::size_t carved = RoundUp(bytes ? bytes : 1, kBlockAlign);
  if (carved < bytes) return nullptr;
  if (!m_pMapping || m_pMapping->size - m_pMapping->used < carved) {
    if (m_pMapping) CloseMapping(m_pMapping);
    m_pMapping = Map(carved);
    // Without a mapping the block is an ordinary one.
    if (!m_pMapping) return GlobalAlloc(flags, bytes);
  }
  auto* block = new (std::nothrow) GlobalBlock;
  if (!block) return nullptr;
  block->data = m_pMapping->base + m_pMapping->used;
  block->size = bytes;
  block->mapping = m_pMapping;
  m_pMapping->used += carved;
  ++m_pMapping->blocks;
  g_inUse += bytes;
  return block;
#else
  return GlobalAlloc(flags, bytes);
#endif
}

HGLOBAL CopyGlobalBlock(HGLOBAL h) {
  if (!h) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, h->size);
  if (copy && h->size) std::memcpy(copy->data, h->data, h->size);
  return copy;
}
