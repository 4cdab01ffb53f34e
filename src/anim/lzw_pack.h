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

  // Packs count indices (each below 2^minCodeSize, minCodeSize 2..8) into *out as an image's
  // data: the minimum code size byte, the data sub-blocks (255 bytes each but the last) and the
  // terminator. The dictionary starts afresh with a clear code when it is full.
  void Pack(const std::uint8_t* pixels, std::size_t count, int minCodeSize,
            std::vector<std::uint8_t>* out);
  // The same without keeping the bytes: what Pack's output would weigh.
  std::size_t PackedSize(const std::uint8_t* pixels, std::size_t count, int minCodeSize);

 private:
  struct Table;
  template <class Emit>
  void Run(const std::uint8_t* pixels, std::size_t count, int minCodeSize, Emit& emit);
  std::unique_ptr<Table> m_table;
};

// The smallest minimum code size that can carry the largest index used.
int MinCodeSizeFor(const std::uint8_t* pixels, std::size_t count);
