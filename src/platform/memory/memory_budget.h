// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One memory budget for a single image operation: reading an image, converting it to 8 bits,
// drawing it or writing it. Whatever a file claims, an operation that would need more than the
// budget is refused before anything big is allocated, and the refusal is remembered so that
// the caller can say "too large" instead of a vaguer failure.

#include <cstdint>
#include <string>

constexpr std::uint64_t kDefaultMemoryBudget = std::uint64_t{2} << 30;

// 0 restores the default.
void SetMemoryBudget(std::uint64_t bytes);
std::uint64_t GetMemoryBudget();

// True when an operation needing `bytes` may run; otherwise notes the refusal and is false.
bool FitsMemoryBudget(std::uint64_t bytes);
// For limits of their own (the GIF reader's caps): notes a refusal of `bytes` as too large.
void NoteMemoryRefusal(std::uint64_t bytes);
// The largest need refused since the last clear, or 0 when nothing was refused.
std::uint64_t GetRefusedMemory();
void ClearMemoryRefusal();

// a × b, or UINT64_MAX when the product does not fit: sizes taken from files may be absurd.
std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b);

// Two sizes for one message, each in bytes, KiB or MiB (one decimal) as suits it, and in a
// smaller unit when they would read the same: never "needs 1 MiB, more than 1 MiB".
void FormatByteSizes(std::uint64_t a, std::uint64_t b, std::string* pA, std::string* pB);
// One size in the unit that suits it: bytes below 1 KiB, KiB below 1 MiB, else MiB.
std::string FormatByteSize(std::uint64_t bytes);
