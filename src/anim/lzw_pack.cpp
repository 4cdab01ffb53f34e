// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/lzw_pack.h"

#include <algorithm>
#include <bit>

namespace {
constexpr int kMaxCodes = 4096;
constexpr unsigned kSlots = 1u << 13;  // twice the codes: short probes

// Bits into bytes into sub-blocks.
class CBitWriter {
 public:
  explicit CBitWriter(std::vector<std::uint8_t>* out) : m_out(out) {}
  void operator()(unsigned code, int bits) {
    m_acc |= static_cast<std::uint64_t>(code) << m_bits;
    m_bits += bits;
    while (m_bits >= 8) {
      Byte(static_cast<std::uint8_t>(m_acc));
      m_acc >>= 8;
      m_bits -= 8;
    }
  }
  void Finish() {
    if (m_bits > 0) Byte(static_cast<std::uint8_t>(m_acc));
    if (m_len) (*m_out)[m_lenAt] = static_cast<std::uint8_t>(m_len);
    m_out->push_back(0);
  }

 private:
  void Byte(std::uint8_t b) {
    if (m_len == 0) {
      m_lenAt = m_out->size();
      m_out->push_back(0);
    }
    m_out->push_back(b);
    if (++m_len == 255) {
      (*m_out)[m_lenAt] = 255;
      m_len = 0;
    }
  }
  std::vector<std::uint8_t>* m_out;
  std::uint64_t m_acc = 0;
  int m_bits = 0;
  unsigned m_len = 0;
  std::size_t m_lenAt = static_cast<std::size_t>(-1);
};

// Only counts.
class CBitCounter {
 public:
  void operator()(unsigned, int bits) { m_bits += static_cast<std::size_t>(bits); }
  std::size_t Bytes() const {
    const std::size_t data = (m_bits + 7) / 8;
    return 1 + data + (data + 254) / 255 + 1;
  }

 private:
  std::size_t m_bits = 0;
};
}  // namespace

// Open addressing over (prefix, pixel) keys; a generation number per slot makes a clear free.
struct CLzwPacker::Table {
  std::uint32_t key[kSlots];
  std::uint16_t code[kSlots];
  std::uint32_t gen[kSlots] = {};
  std::uint32_t current = 0;
};

CLzwPacker::CLzwPacker() : m_table(std::make_unique<Table>()) {}
CLzwPacker::~CLzwPacker() = default;

template <class Emit>
bool CLzwPacker::Run(const std::uint8_t* pixels, std::size_t count, int minCodeSize, Full full,
                     Emit& emit) {
  Table& t = *m_table;
  const unsigned clear = 1u << minCodeSize, end = clear + 1;
  int size = minCodeSize + 1;
  unsigned next = clear + 2;
  auto reset = [&] {
    if (++t.current == 0) {  // the stamps wrapped: start them over
      std::fill(std::begin(t.gen), std::end(t.gen), 0u);
      t.current = 1;
    }
    size = minCodeSize + 1;
    next = clear + 2;
  };
  reset();
  emit(clear, size);
  if (count == 0) {
    emit(end, size);
    return false;
  }
  bool filled = false;
  unsigned prefix = pixels[0];
  for (std::size_t i = 1; i < count; ++i) {
    const unsigned p = pixels[i];
    const std::uint32_t key = prefix << 8 | p;
    unsigned h = (key * 2654435761u) >> (32 - 13);
    for (;;) {
      if (t.gen[h] != t.current) break;
      if (t.key[h] == key) break;
      h = (h + 1) & (kSlots - 1);
    }
    if (t.gen[h] == t.current) {
      prefix = t.code[h];
      continue;
    }
    emit(prefix, size);
    if (next < kMaxCodes) {
      t.gen[h] = t.current;
      t.key[h] = key;
      t.code[h] = static_cast<std::uint16_t>(next++);
      // The decoder adds its entry one code later, so the width grows past the code just added.
      if (next > (1u << size) && size < 12) ++size;
    } else {
      filled = true;
      if (full == Full::kClear) {
        emit(clear, size);
        reset();
      }
    }
    prefix = p;
  }
  emit(prefix, size);
  emit(end, size);
  return filled;
}

void CLzwPacker::Pack(const std::uint8_t* pixels, std::size_t count, int minCodeSize, Full full,
                      std::vector<std::uint8_t>* out) {
  out->clear();
  out->push_back(static_cast<std::uint8_t>(minCodeSize));
  CBitWriter w(out);
  Run(pixels, count, minCodeSize, full, w);
  w.Finish();
}

std::size_t CLzwPacker::PackedSize(const std::uint8_t* pixels, std::size_t count, int minCodeSize,
                                   Full full, bool* filled) {
  CBitCounter c;
  const bool f = Run(pixels, count, minCodeSize, full, c);
  if (filled) *filled = f;
  return c.Bytes();
}

void WriteLzwCodes(const std::vector<std::uint32_t>& codes, int minCodeSize,
                   std::vector<std::uint8_t>* out) {
  out->clear();
  out->push_back(static_cast<std::uint8_t>(minCodeSize));
  CBitWriter w(out);
  for (const std::uint32_t c : codes) w(c & 0xFFFFu, static_cast<int>(c >> 16));
  w.Finish();
}

int MinCodeSizeFor(const std::uint8_t* pixels, std::size_t count) {
  std::uint8_t all = 0;
  for (std::size_t i = 0; i < count; ++i) all |= pixels[i];
  return std::max(2, static_cast<int>(std::bit_width(static_cast<unsigned>(all))));
}
