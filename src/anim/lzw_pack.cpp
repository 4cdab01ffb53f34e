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

// Greedy matching from a cut point with a fresh dictionary that stops growing when full; where
// a pixel has two indices it follows the one whose match runs on longer. Every decision looks
// only at the pixels and the dictionary, never at where the segment will end, so re-running a
// segment repeats exactly what its costing saw.
class CLzwPacker::CChoosingCoder {
 public:
  CChoosingCoder(Table& t, const std::uint8_t* px, const std::uint16_t* alt, std::size_t n,
                 int minCodeSize, bool preferAlt)
      : m_t(t),
        m_px(px),
        m_alt(alt),
        m_n(n),
        m_min(minCodeSize),
        m_clear(1u << minCodeSize),
        m_tie(preferAlt ? 1 : 0) {}

  void Start(std::size_t s) {
    if (++m_t.current == 0) {
      std::fill(std::begin(m_t.gen), std::end(m_t.gen), 0u);
      m_t.current = 1;
    }
    size = m_min + 1;
    next = m_clear + 2;
    frozen = 0;
    unsigned v = m_px[s];
    if (Has(s)) {
      const unsigned w = m_alt[s];
      if (Look(w, s + 1) + m_tie > Look(v, s + 1)) v = w;
    }
    prefix = v;
    pos = s + 1;
  }
  // Takes pixel pos into the match, or emits the match and starts the next one with it.
  template <class Emit>
  void Step(Emit& emit) {
    const unsigned v = m_px[pos];
    int c = Child(prefix, v);
    unsigned start = v;
    if (Has(pos)) {
      const unsigned w = m_alt[pos];
      const int d = Child(prefix, w);
      if (c < 0 && d >= 0) {
        c = d;
      } else if (c >= 0 && d >= 0) {
        if (Look(static_cast<unsigned>(d), pos + 1) > Look(static_cast<unsigned>(c), pos + 1))
          c = d;
      } else if (c < 0 && Look(w, pos + 1) + m_tie > Look(v, pos + 1)) {
        start = w;
      }
    }
    ++pos;
    if (c >= 0) {
      prefix = static_cast<unsigned>(c);
      return;
    }
    emit(prefix, size);
    if (next < kMaxCodes) {
      Insert(prefix << 8 | start, next++);
      if (next > (1u << size) && size < 12) ++size;
    } else {
      ++frozen;
    }
    prefix = start;
  }
  // Ends the segment at pos: the pending match, then a clear code (or the end code at the end).
  template <class Emit>
  void Cut(Emit& emit) {
    emit(prefix, size);
    if (pos == m_n) {
      emit(m_clear + 1, size);
      return;
    }
    emit(m_clear, CutWidth());
  }
  // What Cut would add, in bits.
  std::size_t CutBits() const {
    return static_cast<std::size_t>(size) +
           static_cast<std::size_t>(pos == m_n ? size : CutWidth());
  }

  int size = 0;
  unsigned next = 0;
  unsigned prefix = 0;
  std::size_t pos = 0;
  std::size_t frozen = 0;  // codes emitted since the dictionary filled

 private:
  static constexpr std::size_t kLook = 24;  // how far a choice looks ahead
  bool Has(std::size_t i) const { return m_alt && m_alt[i] != kNoChoice; }
  int CutWidth() const {
    // The decoder counts an entry for the code just read before it reads the clear code.
    return next < kMaxCodes && next + 1 > (1u << size) && size < 12 ? size + 1 : size;
  }
  int Child(unsigned node, unsigned v) const {
    const std::uint32_t key = node << 8 | v;
    for (unsigned h = (key * 2654435761u) >> (32 - 13);; h = (h + 1) & (kSlots - 1)) {
      if (m_t.gen[h] != m_t.current) return -1;
      if (m_t.key[h] == key) return m_t.code[h];
    }
  }
  void Insert(std::uint32_t key, unsigned code) {
    unsigned h = (key * 2654435761u) >> (32 - 13);
    while (m_t.gen[h] == m_t.current) h = (h + 1) & (kSlots - 1);
    m_t.gen[h] = m_t.current;
    m_t.key[h] = key;
    m_t.code[h] = static_cast<std::uint16_t>(code);
  }
  // How many pixels from j on extend the match that node stands for.
  std::size_t Look(unsigned node, std::size_t j) const {
    std::size_t len = 0;
    for (; j < m_n && len < kLook; ++j, ++len) {
      int c = Child(node, m_px[j]);
      if (c < 0 && Has(j)) c = Child(node, m_alt[j]);
      if (c < 0) break;
      node = static_cast<unsigned>(c);
    }
    return len;
  }

  Table& m_t;
  const std::uint8_t* m_px;
  const std::uint16_t* m_alt;
  std::size_t m_n;
  int m_min;
  unsigned m_clear;
  std::size_t m_tie;  // 1: a tie goes to alt
};

std::size_t CLzwPacker::PackChoosing(const std::uint8_t* pixels, const std::uint16_t* alt,
                                     std::size_t count, int minCodeSize, std::size_t spacing,
                                     bool preferAlt, std::vector<std::uint8_t>* out) {
  out->clear();
  out->push_back(static_cast<std::uint8_t>(minCodeSize));
  CBitWriter w(out);
  w(1u << minCodeSize, minCodeSize + 1);
  if (count == 0) {
    w((1u << minCodeSize) + 1, minCodeSize + 1);
    w.Finish();
    return out->size();
  }
  CChoosingCoder coder(*m_table, pixels, alt, count, minCodeSize, preferAlt);
  // Cut points k * step; cost[k] = fewest bits from cut k to the end, cut[k] = where its
  // segment ends.
  const std::size_t step = spacing ? spacing : count;
  const std::size_t points = (count + step - 1) / step;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> cost(points + 1, kNone), cut(points + 1, count);
  cost[points] = 0;
  // A segment may go on this many codes with a full dictionary before it must end.
  constexpr std::size_t kFrozenCodes = 4096;
  for (std::size_t k = points; k-- > 0;) {
    std::size_t bits = 0;
    auto counter = [&bits](unsigned, int b) { bits += static_cast<std::size_t>(b); };
    coder.Start(k * step);
    std::size_t nextCut = std::min(count, (k + 1) * step);
    for (;;) {
      if (coder.pos == nextCut) {
        const std::size_t e = coder.pos == count ? points : coder.pos / step;
        const std::size_t total = bits + coder.CutBits() + cost[e];
        if (total < cost[k]) {
          cost[k] = total;
          cut[k] = coder.pos;
        }
        if (coder.pos == count) break;
        nextCut = std::min(count, nextCut + step);
      }
      if (spacing && coder.frozen > kFrozenCodes && cost[k] != kNone) break;
      coder.Step(counter);
    }
  }
  for (std::size_t s = 0; s < count;) {
    const std::size_t e = cut[s / step];
    coder.Start(s);
    while (coder.pos < e) coder.Step(w);
    coder.Cut(w);
    s = e;
  }
  w.Finish();
  return out->size();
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
