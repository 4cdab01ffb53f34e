#pragma once
// Where the reader's bytes come from: a file read with small blocking calls, or a buffer.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/file/file.h"

class CGifSource {
 public:
  // Bytes read (fewer only at the end of the data), or -1 when reading fails.
  virtual long Read(void* buffer, std::size_t count) = 0;

 protected:
  ~CGifSource() = default;
};

class CGifFileSource final : public CGifSource {
 public:
  explicit CGifFileSource(CFile& file) : m_file(file) {}
  long Read(void* buffer, std::size_t count) override { return m_file.Read(buffer, count); }

 private:
  CFile& m_file;
};

class CGifMemorySource final : public CGifSource {
 public:
  CGifMemorySource(const void* data, std::size_t size)
      : m_p(static_cast<const unsigned char*>(data)), m_left(data ? size : 0) {}
  long Read(void* buffer, std::size_t count) override {
    std::size_t n = std::min(count, m_left);
    if (n) std::memcpy(buffer, m_p, n);
    m_p += n;
    m_left -= n;
    return static_cast<long>(n);
  }

 private:
  const unsigned char* m_p;
  std::size_t m_left;
};
