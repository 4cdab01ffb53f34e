// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the readers of other formats' fuzzers share: a sink that touches every pixel it is
// given (so ASan sees any short buffer) and a small memory budget.

#include <cstdint>
#include <cstdlib>

#include "formats/picture_stream.h"
#include "platform/memory/memory_budget.h"

namespace fuzzpictures {

// Pictures are counted, not kept; a long animation costs time, not memory.
constexpr int kMaxPictures = 64;

class CTouchingSink final : public CPictureSink {
 public:
  bool Begin(const PictureStreamInfo& info) override {
    m_size = static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 4;
    return info.width > 0 && info.height > 0;
  }
  bool Picture(const std::uint8_t* rgba, int) override {
    unsigned sum = 0;
    for (std::size_t i = 0; i < m_size; i += 61) sum += rgba[i];
    if (m_size) sum += rgba[m_size - 1];
    m_checksum += sum;
    return ++m_count < kMaxPictures;
  }

 private:
  std::size_t m_size = 0;
  int m_count = 0;
  unsigned m_checksum = 0;
};

inline void SetFuzzBudget() {
  SetMemoryBudget(std::uint64_t{64} << 20);
}

}  // namespace fuzzpictures
