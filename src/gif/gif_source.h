// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the reader's bytes come from: a file read with small blocking calls, or a buffer.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "platform/file/file.h"

class CGifSource {
 public:
  // Bytes read (fewer only at the end of the data), or -1 when reading fails.
  virtual long Read(void* buffer, std::size_t count) = 0;

 protected:
  ~CGifSource() = default;
};

// Reads ahead in large blocks: one system call per 255-byte data sub-block would cost about a
// third of the decoding time.
class CGifFileSource final : public CGifSource {
 public:
  explicit CGifFileSource(CFile& file)
      : m_file(file), m_buffer(new (std::nothrow) unsigned char[kBufferSize]) {}
  long Read(void* buffer, std::size_t count) override {
    if (!m_buffer) return m_file.Read(buffer, count);
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      if (m_pos == m_end) {
        long got = m_file.Read(m_buffer.get(), kBufferSize);
        if (got <= 0) return done ? static_cast<long>(done) : got;
        m_pos = 0;
        m_end = static_cast<std::size_t>(got);
      }
      std::size_t n = std::min(count - done, m_end - m_pos);
      std::memcpy(out + done, m_buffer.get() + m_pos, n);
      m_pos += n;
      done += n;
    }
    return static_cast<long>(done);
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  CFile& m_file;
  std::unique_ptr<unsigned char[]> m_buffer;
  std::size_t m_pos = 0;
  std::size_t m_end = 0;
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
