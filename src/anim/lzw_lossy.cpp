// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/lzw_lossy.h"

#include <algorithm>

namespace {
constexpr unsigned kMaxCodes = 4096;
// Strings looked at per code beyond the exact one: bounds the time on tolerant, repetitive
// pictures, where the near strings branch widely.
constexpr int kVisitCap = 256;
}  // namespace

// The dictionary as a tree, so the strings starting like the wanted pixels can be walked.
struct CLossyLzw::Trie {
  std::uint16_t child[kMaxCodes];    // first child, 0: none (no child code is that small)
  std::uint16_t sibling[kMaxCodes];  // next child of the same parent, 0: none
  std::uint16_t parent[kMaxCodes];
  std::uint8_t pixel[kMaxCodes];
};

CLossyLzw::CLossyLzw() : m_trie(std::make_unique<Trie>()) {}
CLossyLzw::~CLossyLzw() = default;

CLossyLzw::Match CLossyLzw::Search(const std::uint8_t* pixels, std::size_t pos, std::size_t count,
                                   const LossyRule& rule) {
  Trie& t = *m_trie;
  const unsigned trans = rule.transIndex < 0 ? 0x100u : static_cast<unsigned>(rule.transIndex);
  // The exact string first: the lossless choice is always at hand whatever the cap cuts.
  Match best{pixels[pos], 1, 0};
  for (unsigned node = pixels[pos]; pos + best.length < count;) {
    const unsigned want = pixels[pos + best.length];
    unsigned c = t.child[node];
    while (c && t.pixel[c] != want) c = t.sibling[c];
    if (!c) break;
    node = c;
    best.code = c;
    ++best.length;
  }
  // A near string differs somewhere up to one past the exact one: none when all is fixed.
  bool anyFree = false;
  for (std::size_t i = pos + 1; i < count && i <= pos + best.length && !anyFree; ++i)
    anyFree = rule.free[i] != 0;
  if (!anyFree) return best;
  // Strings start exactly (as the decoder's next entry does) and may then take near pixels.
  // Each near pixel must be near its own colour, and also near it with the error the string
  // owes so far added in: a string cannot drift one way pixel after pixel, so flat areas stay
  // their colour on average.
  m_stack.clear();
  m_stack.push_back({pixels[pos], 1, 0, {0, 0, 0}});
  for (int visits = 0; !m_stack.empty() && visits < kVisitCap; ++visits) {
    const Open o = m_stack.back();
    m_stack.pop_back();
    if (o.length > best.length || (o.length == best.length && o.error < best.error))
      best = {o.code, o.length, o.error};
    const std::size_t i = pos + o.length;
    if (i >= count) continue;
    const unsigned w = pixels[i];
    const bool rowStart = rule.width > 0 && i % static_cast<std::size_t>(rule.width) == 0;
    const int* carry = rowStart ? nullptr : o.carry;
    const std::uint8_t* want = rule.rgb + 3 * w;
    for (unsigned c = t.child[o.code]; c; c = t.sibling[c]) {
      const unsigned q = t.pixel[c];
      if (q == w) {
        Open n{c, o.length + 1, o.error, {0, 0, 0}};
        if (carry)
          for (int k = 0; k < 3; ++k) n.carry[k] = carry[k] * 3 / 4;
        m_stack.push_back(n);
        continue;
      }
      if (!rule.free[i] || q == trans || w == trans) continue;
      const std::uint32_t d = rule.distance[w * 256 + q];
      if (d > rule.limit) continue;
      const std::uint8_t* got = rule.rgb + 3 * q;
      Open n{c, o.length + 1, o.error + d, {0, 0, 0}};
      std::uint32_t owed = 0;
      for (int k = 0; k < 3; ++k) {
        const int e = want[k] - got[k] + (carry ? carry[k] : 0);
        owed += static_cast<std::uint32_t>(e * e);
        n.carry[k] = want[k] - got[k] + (carry ? carry[k] * 3 / 4 : 0);
      }
      if (owed <= rule.limit) m_stack.push_back(n);
    }
  }
  return best;
}

std::size_t CLossyLzw::Choose(std::uint8_t* pixels, std::size_t count, int minCodeSize,
                              const LossyRule& rule, std::vector<std::uint32_t>* codes,
                              bool keepWhenFull, bool* filled) {
  Trie& t = *m_trie;
  const unsigned clear = 1u << minCodeSize;
  int size = minCodeSize + 1;
  unsigned next = clear + 2;
  std::size_t bits = 0;
  if (codes) codes->clear();
  if (filled) *filled = false;
  auto emit = [&](unsigned code) {
    bits += static_cast<std::size_t>(size);
    if (codes) codes->push_back(code | static_cast<std::uint32_t>(size) << 16);
  };
  auto reset = [&] {
    std::fill(std::begin(t.child), std::end(t.child), std::uint16_t{0});
    for (unsigned v = 0; v < clear; ++v) t.pixel[v] = static_cast<std::uint8_t>(v);
    size = minCodeSize + 1;
    next = clear + 2;
  };
  // Writes the chosen string over the wanted pixels.
  auto take = [&](const Match& m, std::size_t pos) {
    unsigned node = m.code;
    for (std::size_t k = m.length; k-- > 0;) {
      pixels[pos + k] = t.pixel[node];
      node = t.parent[node];
    }
  };
  reset();
  emit(clear);
  if (count > 0) {
    Match prev = Search(pixels, 0, count, rule);
    take(prev, 0);
    std::size_t pos = prev.length;
    while (pos < count) {
      if (next >= kMaxCodes && keepWhenFull) {
        if (filled) *filled = true;
        const Match cur = Search(pixels, pos, count, rule);
        take(cur, pos);
        emit(prev.code);
        prev = cur;
        pos += cur.length;
        continue;
      }
      if (next >= kMaxCodes) {
        if (filled) *filled = true;
        emit(prev.code);
        emit(clear);
        reset();
        prev = Search(pixels, pos, count, rule);
        take(prev, pos);
        pos += prev.length;
        continue;
      }
      const Match cur = Search(pixels, pos, count, rule);
      take(cur, pos);
      emit(prev.code);
      // The decoder's next entry: the previous string and the first pixel of this one.
      t.parent[next] = static_cast<std::uint16_t>(prev.code);
      t.pixel[next] = pixels[pos];
      t.child[next] = 0;
      t.sibling[next] = t.child[prev.code];
      t.child[prev.code] = static_cast<std::uint16_t>(next);
      ++next;
      if (next > (1u << size) && size < 12) ++size;
      prev = cur;
      pos += cur.length;
    }
    emit(prev.code);
  }
  emit(clear + 1);  // end
  const std::size_t data = (bits + 7) / 8;
  return 1 + data + (data + 254) / 255 + 1;
}
