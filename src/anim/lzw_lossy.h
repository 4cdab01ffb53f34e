// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lossy GIF LZW: a code may stand for a dictionary string whose pixels are only near the
// wanted ones, so strings grow longer and the stream shorter. It decides the pixels only;
// CLzwPacker then packs the chosen pixels exactly, so the file shows what was decided.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct LossyRule {
  // distance[a * 256 + b]: squared 8-bit RGB distance between table entries a and b.
  const std::uint32_t* distance = nullptr;
  std::uint32_t limit = 0;  // a pixel may take b for a when distance <= limit
  // Per pixel: nonzero where the pixel may take another index; others must stay exact.
  const std::uint8_t* free = nullptr;
  int transIndex = -1;                // never taken for another index, nor another index for it
  const std::uint8_t* rgb = nullptr;  // the table, R,G,B per entry (256 entries)
  int width = 0;                      // pixels per row: the carried error starts afresh per row
};

// The squared distance a lossy level stands for (gifsicle's scale: 10 per level).
inline std::uint32_t LossyLimit(int level) {
  return static_cast<std::uint32_t>(level) * 10u;
}

class CLossyLzw {
 public:
  CLossyLzw();
  ~CLossyLzw();
  CLossyLzw(const CLossyLzw&) = delete;
  CLossyLzw& operator=(const CLossyLzw&) = delete;

  // Rewrites the free pixels to what a lossy code stream shows and returns the size of that
  // stream as CLzwPacker::PackedSize counts it (a clear code when the dictionary fills). The
  // codes (for WriteLzwCodes) go to *codes when given: packing the pixels afresh would find
  // other strings and lose most of the gain.
  // keepWhenFull: go on with a full dictionary instead of a clear code (CLzwPacker::Full);
  // *filled says whether it ever filled.
  std::size_t Choose(std::uint8_t* pixels, std::size_t count, int minCodeSize,
                     const LossyRule& rule, std::vector<std::uint32_t>* codes = nullptr,
                     bool keepWhenFull = false, bool* filled = nullptr);

 private:
  struct Trie;
  struct Match {
    unsigned code;
    std::size_t length;
    std::uint64_t error;
  };
  Match Search(const std::uint8_t* pixels, std::size_t pos, std::size_t count,
               const LossyRule& rule);
  std::unique_ptr<Trie> m_trie;
  struct Open {
    unsigned code;
    std::size_t length;
    std::uint64_t error;
    int carry[3];  // R, G, B error the string owes so far
  };
  std::vector<Open> m_stack;
};
