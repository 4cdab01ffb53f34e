#include "platform/memory/global_memory.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

struct GlobalBlock {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  int locks = 0;
};

namespace {
std::size_t g_limit = 0;
std::size_t g_inUse = 0;

bool WithinLimit(std::size_t current, std::size_t wanted) {
  if (g_limit == 0) return true;
  std::size_t others = g_inUse - current;
  return wanted <= g_limit && others <= g_limit - wanted;
}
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
  g_inUse = g_inUse - h->size + bytes;
  h->data = p;
  h->size = bytes;
  return h;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  if (!h) return nullptr;
  assert(h->locks == 0 && "freeing a locked block");
  g_inUse -= h->size;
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
  if (!h || h->locks == 0) return 0;
  return --h->locks;
}

std::size_t GlobalSize(HGLOBAL h) {
  return h ? h->size : 0;
}
