// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the readers share: the memory check made before any pixel is decoded, and the
// conversions of other formats' timing and looping to a GIF's.

#include <cstdint>

#include "formats/picture_stream.h"

// The readers keep up to three canvases of RGBA; whoever takes the pictures keeps each as one
// byte a pixel. `frames` below 1 counts as 1. False (and the refusal noted) when that passes the
// memory budget, or when a side is not positive.
bool PicturesFitBudget(int width, int height, std::int64_t frames);

// Centiseconds from a fraction of a second (num/den; den 0 means 1/100 s), rounded to nearest.
int DelayFromFraction(std::uint32_t num, std::uint32_t den);
// From a count of plays (0 forever) to a GIF's loop count, and back.
int LoopCountFromPlays(std::uint32_t plays);
std::uint32_t PlaysFromLoopCount(int loopCount);

inline std::uint32_t ReadBe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
inline std::uint16_t ReadBe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
