// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/format_limits.h"

#include "platform/memory/memory_budget.h"

namespace {
// Estimates a picture's memory with sums that saturate instead of wrapping, so a huge size can't
// pass for a small one, and converts timing and play counts with results capped at 65535.
constexpr std::uint64_t kReaderCanvases = 3;
constexpr std::uint64_t kRgbaBytes = 4;
}  // namespace

bool PicturesFitBudget(int width, int height, std::int64_t frames) {
  if (width <= 0 || height <= 0) return false;
  const std::uint64_t area =
      SaturatingMul(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  const std::uint64_t reader = SaturatingMul(area, kReaderCanvases * kRgbaBytes);
  const std::uint64_t kept =
      SaturatingMul(area, static_cast<std::uint64_t>(frames < 1 ? 1 : frames));
  // An unsigned sum smaller than one of its terms has wrapped.
  const std::uint64_t total = reader + kept < reader ? UINT64_MAX : reader + kept;
  return FitsMemoryBudget(total);
}

int DelayFromFraction(std::uint32_t num, std::uint32_t den) {
  if (den == 0) den = 100;
  // Adding half the divisor rounds to nearest: 1/30 s gives (100 + 15) / 30 = 3.
  const std::uint64_t cs = (std::uint64_t{num} * 100 + den / 2) / den;
  return cs > 65535 ? 65535 : static_cast<int>(cs);
}

int LoopCountFromPlays(std::uint32_t plays) {
  if (plays == 0) return 0;
  // One play becomes -1 because 0 already means forever; 3 plays become 2.
  if (plays == 1) return -1;
  return plays - 1 > 65535 ? 65535 : static_cast<int>(plays - 1);
}

std::uint32_t PlaysFromLoopCount(int loopCount) {
  if (loopCount == 0) return 0;
  if (loopCount < 0) return 1;
  return static_cast<std::uint32_t>(loopCount) + 1;
}
