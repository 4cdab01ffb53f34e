// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GIF LZW compression of one image into memory, for the optimiser: each instance owns its
// dictionary, so frames and candidates can be packed on any thread at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CLzwPacker {
 public:
  CLzwPacker();
  ~CLzwPacker();
  CLzwPacker(const CLzwPacker&) = delete;
  CLzwPacker& operator=(const CLzwPacker&) = delete;

  // What to do when all 4096 codes are in use: start afresh with a clear code, or go on with
  // the full dictionary (legal, and smaller when the picture keeps repeating what it learnt).
  enum class Full { kClear, kKeep };

  // Packs count indices (each below 2^minCodeSize, minCodeSize 2..8) into *out as an image's
  // data: the minimum code size byte, the data sub-blocks (255 bytes each but the last) and the
  // terminator.
  void Pack(const std::uint8_t* pixels, std::size_t count, int minCodeSize, Full full,
            std::vector<std::uint8_t>* out);
  // The same without keeping the bytes: what Pack's output would weigh. *filled (when given)
  // says whether the dictionary ever filled up, i.e. whether the other Full could differ.
  std::size_t PackedSize(const std::uint8_t* pixels, std::size_t count, int minCodeSize, Full full,
                         bool* filled = nullptr);

  // alt[i] names a second index that shows the same as pixels[i] (kNoChoice: none).
  static constexpr std::uint16_t kNoChoice = 0xFFFF;
  // The slow, thorough pack: per pixel the index (of pixels[i] and alt[i], alt may be null)
  // that lets the matches run longer, and clear codes where they save most, found by dynamic
  // programming over cut points about `spacing` pixels apart (0: none, one run that keeps a
  // full dictionary). preferAlt: where both indices match as far, take alt. Same output form
  // as Pack; returns its size. Every alt must be below 2^minCodeSize.
  std::size_t PackChoosing(const std::uint8_t* pixels, const std::uint16_t* alt, std::size_t count,
                           int minCodeSize, std::size_t spacing, bool preferAlt,
                           std::vector<std::uint8_t>* out);

 private:
  struct Table;
  class CChoosingCoder;
  template <class Emit>
  bool Run(const std::uint8_t* pixels, std::size_t count, int minCodeSize, Full full, Emit& emit);
  std::unique_ptr<Table> m_table;
};

// Writes codes already chosen (each code | bit width << 16, from the first clear code to the
// end code) as an image's data, as Pack does.
void WriteLzwCodes(const std::vector<std::uint32_t>& codes, int minCodeSize,
                   std::vector<std::uint8_t>* out);

// The smallest minimum code size that can carry the largest index used.
int MinCodeSizeFor(const std::uint8_t* pixels, std::size_t count);
