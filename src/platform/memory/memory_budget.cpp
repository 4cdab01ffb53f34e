// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory/memory_budget.h"

#include <algorithm>
#include <limits>

namespace {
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
  g_refused = std::max(g_refused, bytes);
}

std::uint64_t GetRefusedMemory() {
  return g_refused;
}

void ClearMemoryRefusal() {
  g_refused = 0;
}

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
    return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}
