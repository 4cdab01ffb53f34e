// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory/memory_budget.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {
// The budget in force, never zero: SetMemoryBudget swaps a 0 for the default.
std::uint64_t g_budget = kDefaultMemoryBudget;
std::uint64_t g_refused = 0;
}  // namespace

void SetMemoryBudget(std::uint64_t bytes) {
  g_budget = bytes ? bytes : kDefaultMemoryBudget;
}

std::uint64_t GetMemoryBudget() {
  return g_budget;
}

bool FitsMemoryBudget(std::uint64_t bytes) {
  if (bytes <= g_budget) return true;
  NoteMemoryRefusal(bytes);
  return false;
}

void NoteMemoryRefusal(std::uint64_t bytes) {
  // Keeps the maximum, so a small refusal after a big one does not hide the size worth reporting.
  g_refused = std::max(g_refused, bytes);
}

std::uint64_t GetRefusedMemory() {
  return g_refused;
}

void ClearMemoryRefusal() {
  g_refused = 0;
}

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
  // Tested by division because a wrapped product could look small and pass the budget. With a =
  // 2^33 and b = 2^31 the quotient is 2^31 - 1, b exceeds it, and the result saturates. The zero
  // test guards the division.
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
    return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

namespace {
struct ByteUnit {
  std::uint64_t size;
  const char* name;
};
constexpr ByteUnit kMiB{std::uint64_t{1} << 20, "MiB"};
constexpr ByteUnit kKiB{std::uint64_t{1} << 10, "KiB"};

// Whole units and remainder are scaled apart, so that a size near UINT64_MAX does not overflow
// when multiplied by 10. Rounding may carry: 1048575 bytes in KiB give 10230 + 10 tenths, hence
// "1024.0 KiB".
std::string InUnit(std::uint64_t bytes, const ByteUnit& unit) {
  // Tenths, rounded half up, in integers: doubles cannot hold every size exactly.
  const std::uint64_t tenths =
      (bytes / unit.size) * 10 + ((bytes % unit.size) * 10 + unit.size / 2) / unit.size;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + unit.name;
}
}  // namespace

void FormatByteSizes(std::uint64_t a, std::uint64_t b, std::string* pA, std::string* pB) {
  // Each in its own unit first; sizes that then read the same step down together.
  const auto natural = [](std::uint64_t v) {
    return v >= kMiB.size   ? InUnit(v, kMiB)
           : v >= kKiB.size ? InUnit(v, kKiB)
                            : std::to_string(v) + " bytes";
  };
  *pA = natural(a);
  *pB = natural(b);
  // Equal sizes may read the same, which also lets FormatByteSize pass one value twice and keep
  // its natural unit.
  if (*pA != *pB || a == b) return;
  const std::uint64_t smaller = a < b ? a : b;
  if (smaller >= kKiB.size) {
    *pA = InUnit(a, kKiB);
    *pB = InUnit(b, kKiB);
    // 1100000 and 1101000 both read "1.0 MiB" but part here as 1074.2 and 1075.2 KiB; 1048576 and
    // 1048577 still agree and go on to bytes.
    if (*pA != *pB) return;
  }
  *pA = std::to_string(a) + " bytes";
  *pB = std::to_string(b) + " bytes";
}

std::string FormatByteSize(std::uint64_t bytes) {
  std::string text, unused;
  FormatByteSizes(bytes, bytes, &text, &unused);
  return text;
}
